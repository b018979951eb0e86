#include "Hotkeys/KeyDef.h"

namespace vantu {

KeyDef::KeyDef(QString label, quint16 keyCode, double width)
    : m_id(label + u'_' + QString::number(keyCode)), m_keyCode(keyCode), m_width(width), m_label(std::move(label))
{
}

} // namespace vantu
