#include "Features/Onboarding/OnboardingColors.h"

#include "Widgets/Theme.h"

#include <QPalette>
#include <QWidget>

namespace vantu::OnboardingColors {

QColor grey(double level)
{
    const auto value = static_cast<float>(level);
    return QColor::fromRgbF(value, value, value, 1.0f);
}

QColor twoWay(const QPalette& palette, double darkOpacity, double lightGrey)
{
    if (Theme::isDark(palette))
        return Theme::withOpacity(Qt::white, darkOpacity);
    return grey(lightGrey);
}

QColor systemGreen(const QPalette& palette)
{
    return Theme::isDark(palette) ? QColor(48, 209, 88) : QColor(52, 199, 89);
}

QColor systemOrange(const QPalette& palette)
{
    return Theme::isDark(palette) ? QColor(255, 159, 10) : QColor(255, 149, 0);
}

QColor systemRed(const QPalette& palette)
{
    return Theme::isDark(palette) ? QColor(255, 69, 58) : QColor(255, 59, 48);
}

QColor systemBlue(const QPalette& palette)
{
    return Theme::isDark(palette) ? QColor(10, 132, 255) : QColor(0, 122, 255);
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

} // namespace vantu::OnboardingColors
