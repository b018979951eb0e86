#include "Features/Onboarding/OnboardingLogo.h"

#include "Features/Onboarding/OnboardingColors.h"
#include "Widgets/SymbolProvider.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vantu {

namespace {

const QString logoName = QStringLiteral("SidebarLogo");

// The logo in one colour: every pixel keeps its coverage, less the share that is white, so that
// the light marks on the tile become holes.
QImage knockedOutLogo(QSize pixels, const QColor& color)
{
    QImage image = SymbolProvider::artwork(logoName, pixels).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const int alpha = qAlpha(pixel);
            const int whiteness = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            const int kept = alpha * (255 - whiteness) / 255;
            line[x] = qRgba(color.red(), color.green(), color.blue(), kept * color.alpha() / 255);
        }
    }
    return image;
}

} // namespace

OnboardingLogo::OnboardingLogo(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor OnboardingLogo::tint() const
{
    return OnboardingColors::twoWay(palette(), 1.0, 0.1);
}

QSize OnboardingLogo::sizeHint() const
{
    // The artwork is square: scaled to fit 40 px of height, it is 40 px wide.
    return QSize(logoHeight, logoHeight);
}

QSize OnboardingLogo::minimumSizeHint() const
{
    return sizeHint();
}

void OnboardingLogo::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    const int side = std::min(width(), height());
    const QSize pixels(static_cast<int>(std::ceil(side * ratio)), static_cast<int>(std::ceil(side * ratio)));
    QImage image = knockedOutLogo(pixels, tint());
    image.setDevicePixelRatio(ratio);
    QPainter painter(this);
    painter.drawImage(QPointF((width() - side) / 2.0, (height() - side) / 2.0), image);
}

} // namespace vantu
