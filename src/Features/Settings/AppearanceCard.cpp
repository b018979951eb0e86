#include "Features/Settings/AppearanceCard.h"

#include "Localization/Color.h"
#include "Localization/Localized.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/Theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace vantu {

namespace {

// Room around the miniature for the outer half of the selected ring.
constexpr int ringMargin = 1;

QColor grey(double white)
{
    return QColor::fromRgbF(float(white), float(white), float(white));
}

} // namespace

AppearanceCard::AppearanceCard(AppearanceMode mode, bool isSelected, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , m_mode(mode)
    , m_isSelected(isSelected)
    , m_action(std::move(action))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    HoverCursor::pointingHandCursor(this);
    setText(captionText());
    connect(this, &QAbstractButton::clicked, this, [this] {
        // From a copy: the action may replace the tile.
        if (const std::function<void()> run = m_action)
            run();
    });
}

void AppearanceCard::setSelected(bool selected)
{
    if (selected == m_isSelected)
        return;
    m_isSelected = selected;
    update();
}

bool AppearanceCard::looksDark() const
{
    if (m_mode == AppearanceMode::dark)
        return true;
    return m_mode == AppearanceMode::system && Theme::isDark(palette());
}

QColor AppearanceCard::desktopFill(bool dark)
{
    return grey(dark ? 0.15 : 0.85);
}

QColor AppearanceCard::windowFill(bool dark)
{
    return dark ? grey(0.25) : QColor(Qt::white);
}

QColor AppearanceCard::textLineFill(bool dark)
{
    return dark ? Theme::withOpacity(Qt::white, 0.3) : Theme::withOpacity(Qt::black, 0.15);
}

QRect AppearanceCard::desktopRect() const
{
    return QRect(QPoint((width() - desktopSize.width()) / 2, ringMargin), desktopSize);
}

QColor AppearanceCard::ringColor() const
{
    return m_isSelected ? Color::brandAccent() : Theme::withOpacity(Theme::primary(palette()), 0.2);
}

qreal AppearanceCard::ringWidth() const
{
    return m_isSelected ? 2.0 : 1.0;
}

QString AppearanceCard::captionText() const
{
    return localized(m_mode.rawValue());
}

QColor AppearanceCard::captionColor() const
{
    return m_isSelected ? Theme::primary(palette()) : Theme::secondary(palette());
}

QFont AppearanceCard::captionFont() const
{
    return Theme::font(font(), captionPixelSize);
}

QSize AppearanceCard::sizeHint() const
{
    const QFontMetrics metrics(captionFont());
    const int width = std::max(desktopSize.width() + 2 * ringMargin, metrics.horizontalAdvance(captionText()));
    return {width, ringMargin + desktopSize.height() + captionSpacing + captionHeight()};
}

QSize AppearanceCard::minimumSizeHint() const
{
    return sizeHint();
}

void AppearanceCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const bool dark = looksDark();

    const QRectF desktop = desktopRect();
    painter.setBrush(desktopFill(dark));
    painter.drawRoundedRect(desktop, desktopRadius, desktopRadius);

    const QRectF window(desktop.x() + (desktop.width() - windowSize.width()) / 2.0,
                        desktop.y() + (desktop.height() - windowSize.height()) / 2.0, windowSize.width(),
                        windowSize.height());
    painter.setBrush(windowFill(dark));
    painter.drawRoundedRect(window, windowRadius, windowRadius);

    // The title bar's dots at its leading edge, 5 in from the sides and 4 from the top.
    const QColor dots[] = {QColor(255, 59, 48), QColor(255, 204, 0), QColor(52, 199, 89)};
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(Theme::withOpacity(dots[i], 0.8));
        painter.drawEllipse(QRectF(window.x() + 5 + i * (dotSize + dotSpacing), window.y() + 4, dotSize, dotSize));
    }

    // Two text lines at the bottom, 8 in from the sides and the bottom, the shorter one centred.
    painter.setBrush(textLineFill(dark));
    const qreal secondTop = window.bottom() - 8 - lineHeight;
    const qreal firstTop = secondTop - 3 - lineHeight;
    const qreal centre = window.center().x();
    painter.drawRoundedRect(QRectF(centre - firstLineWidth / 2.0, firstTop, firstLineWidth, lineHeight), 1, 1);
    painter.drawRoundedRect(QRectF(centre - secondLineWidth / 2.0, secondTop, secondLineWidth, lineHeight), 1, 1);

    // The ring: the accent astride the desktop's edge when selected, else a faint hairline just
    // inside it (a line of one pixel astride the edge would blur over two).
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ringColor(), ringWidth()));
    const qreal inset = m_isSelected ? 0.0 : 0.5;
    painter.drawRoundedRect(desktop.adjusted(inset, inset, -inset, -inset), desktopRadius - inset, desktopRadius - inset);

    painter.setFont(captionFont());
    painter.setPen(captionColor());
    const QRect caption(0, ringMargin + desktopSize.height() + captionSpacing, width(), captionHeight());
    painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop, captionText());
}

int AppearanceCard::captionHeight() const
{
    // The caption's line as laid out, so that a fallback font (the CJK captions are drawn in one)
    // with a taller line than the caption font's own still fits.
    QTextLayout layout(captionText(), captionFont());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return std::max(QFontMetrics(captionFont()).height(), static_cast<int>(std::ceil(line.height())));
}

void AppearanceCard::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update();
}

void AppearanceCard::retranslate()
{
    setText(captionText());
    updateGeometry();
    update();
}

} // namespace vantu
