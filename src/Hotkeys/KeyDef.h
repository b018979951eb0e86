#pragma once

#include <QString>
#include <QtGlobal>

namespace vantu {

// One key of the keyboard diagram: the key code it stands for, its width in key units (1 = a
// letter key) and the text printed on it. Its id is the label, an underscore and the key code
// ("esc_53"; the space bar, without a label, is "_49").
class KeyDef {
public:
    KeyDef(QString label, quint16 keyCode, double width = 1.0);

    const QString& id() const { return m_id; }
    quint16 keyCode() const { return m_keyCode; }
    double width() const { return m_width; }
    const QString& label() const { return m_label; }

private:
    QString m_id;
    quint16 m_keyCode;
    double m_width;
    QString m_label;
};

} // namespace vantu
