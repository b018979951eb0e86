#include "Features/Settings/SettingsStyle.h"

#include "Widgets/Theme.h"

#include <QPainter>
#include <QWidget>

namespace vantu::SettingsStyle {

QFont sizedFont(QFont font, int pixelSize, QFont::Weight weight)
{
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

void paintSheetBackground(QWidget& sheet)
{
    QPainter painter(&sheet);
    painter.fillRect(sheet.rect(), sheet.palette().color(QPalette::Window));
    painter.setPen(QPen(Theme::quaternary(sheet.palette()), 1));
    painter.drawRect(QRectF(sheet.rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace vantu::SettingsStyle
