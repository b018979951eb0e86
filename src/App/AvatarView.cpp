#include "App/AvatarView.h"

#include "App/AvatarLoader.h"
#include "Localization/Color.h"

#include <QPainter>
#include <QPainterPath>

namespace vantu {

namespace {
constexpr int rowSide = 28;
} // namespace

AvatarView::AvatarView(int side, AvatarLoader* loader, QWidget* parent) : QWidget(parent), m_side(side), m_loader(loader)
{
    setFixedSize(side, side);
    if (loader)
        connect(loader, &AvatarLoader::phaseChanged, this, qOverload<>(&QWidget::update));
}

void AvatarView::setLetter(const QString& letter)
{
    if (letter == m_letter)
        return;
    m_letter = letter;
    update();
}

bool AvatarView::showsPicture() const
{
    return m_loader && m_loader->phase() == AvatarLoader::Phase::loaded && !m_loader->image().isNull();
}

int AvatarView::letterCircleSide() const
{
    if (showsPicture())
        return 0;
    const bool pictureExpected = m_loader && m_loader->phase() != AvatarLoader::Phase::empty;
    return pictureExpected ? std::min(rowSide, m_side) : m_side;
}

void AvatarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (showsPicture()) {
        const QRectF square(0, 0, m_side, m_side);
        QPainterPath circle;
        circle.addEllipse(square);
        painter.setClipPath(circle);
        const QImage& image = m_loader->image();
        // Fill the square, keeping the aspect; the circle crops the overflow.
        const QSizeF scaled = QSizeF(image.size()).scaled(square.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target((m_side - scaled.width()) / 2, (m_side - scaled.height()) / 2, scaled.width(),
                            scaled.height());
        painter.drawImage(target, image);
        return;
    }
    const int side = letterCircleSide();
    const QRectF circle((m_side - side) / 2.0, (m_side - side) / 2.0, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Color::brandAccentTint());
    painter.drawEllipse(circle);
    QFont letterFont = font();
    letterFont.setPixelSize(side >= 36 ? 14 : 12);
    letterFont.setBold(true);
    painter.setFont(letterFont);
    painter.setPen(Color::brandAccent());
    painter.drawText(circle, Qt::AlignCenter, m_letter);
}

} // namespace vantu
