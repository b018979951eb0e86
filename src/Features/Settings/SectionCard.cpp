#include "Features/Settings/SectionCard.h"

#include "Widgets/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace vantu {

SectionCard::SectionCard(QWidget* content, QWidget* parent) : QWidget(parent), m_content(content)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);
    layout->addWidget(content, 1);
}

QColor SectionCard::fillColor(const QPalette& palette)
{
    return Theme::withOpacity(Theme::quaternary(palette), 0.5);
}

void SectionCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(path, fillColor(palette()));
}

} // namespace vantu
