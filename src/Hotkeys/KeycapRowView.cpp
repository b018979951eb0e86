#include "Hotkeys/KeycapRowView.h"

#include "Hotkeys/KeycapView.h"

#include <QHBoxLayout>

namespace vantu {

KeycapRowView::KeycapRowView(QStringList parts, QWidget* parent)
    : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setParts(parts);
}

void KeycapRowView::setParts(const QStringList& parts)
{
    if (parts == m_parts)
        return;
    m_parts = parts;
    for (KeycapView* cap : std::as_const(m_caps))
        delete cap;
    m_caps.clear();
    for (const QString& part : parts) {
        auto* cap = new KeycapView(part, this);
        m_layout->addWidget(cap, 0, Qt::AlignVCenter);
        cap->show(); // at once: a layout shows a new child of a visible row only at the next turn
        m_caps.append(cap);
    }
    updateGeometry();
}

} // namespace vantu
