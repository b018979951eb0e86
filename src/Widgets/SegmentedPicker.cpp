#include "Widgets/SegmentedPicker.h"

#include "Localization/Color.h"
#include "Localization/Localized.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/Theme.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace vantu {

namespace {

constexpr int labelPixelSize = 12;
constexpr int horizontalPadding = 12;
constexpr int verticalPadding = 5;
constexpr int dividerWidth = 1;
constexpr int dividerHeight = 14;
constexpr qreal trackCornerRadius = 6;
constexpr int animationMilliseconds = 150;
constexpr double visibleDividerOpacity = 0.3;

double dividerOpacityFor(int index, int chosen)
{
    if (chosen >= 0 && (chosen == index || chosen == index + 1))
        return 0.0;
    return visibleDividerOpacity;
}

QColor blend(const QColor& from, const QColor& to, double amount)
{
    const auto mix = [amount](float a, float b) { return static_cast<float>(a + (b - a) * amount); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

} // namespace

SegmentedPicker::SegmentedPicker(QList<Option> options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_animation(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    HoverCursor::pointingHandCursor(this);
    m_animation->setDuration(animationMilliseconds);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        update();
    });
}

SegmentedPicker::~SegmentedPicker() = default;

void SegmentedPicker::setSelection(const QString& selection)
{
    if (selection == m_selection)
        return;
    m_animation->stop();
    m_progress = 1.0;
    m_selection = selection;
    m_previousPosition = chosenPosition();
    update();
    Q_EMIT selectionChanged(m_selection);
}

int SegmentedPicker::chosenPosition() const
{
    for (int position = 0; position < m_options.size(); ++position) {
        if (m_options.at(position).value == m_selection)
            return position;
    }
    return -1;
}

QList<double> SegmentedPicker::dividerOpacities() const
{
    QList<double> result;
    const int chosen = chosenPosition();
    for (int index = 0; index + 1 < m_options.size(); ++index)
        result.append(dividerOpacityFor(index, chosen));
    return result;
}

QFont SegmentedPicker::labelFont(bool chosen) const
{
    QFont result = font();
    result.setPixelSize(labelPixelSize);
    result.setWeight(chosen ? QFont::Medium : QFont::Normal);
    return result;
}

QList<int> SegmentedPicker::segmentWidths() const
{
    // Measured in the heavier weight, so that choosing an option never changes the control's size.
    const QFontMetrics metrics(labelFont(true));
    QList<int> widths;
    for (const Option& option : m_options)
        widths.append(metrics.horizontalAdvance(localized(option.label)) + 2 * horizontalPadding);
    return widths;
}

QRect SegmentedPicker::segmentRect(int position) const
{
    const QList<int> widths = segmentWidths();
    if (position < 0 || position >= widths.size())
        return {};
    int x = 0;
    for (int index = 0; index < position; ++index)
        x += widths.at(index) + dividerWidth;
    return QRect(x, 0, widths.at(position), height());
}

QSize SegmentedPicker::sizeHint() const
{
    const QList<int> widths = segmentWidths();
    int width = 0;
    for (const int segment : widths)
        width += segment;
    if (!widths.isEmpty())
        width += dividerWidth * static_cast<int>(widths.size() - 1);
    const int height = QFontMetrics(labelFont(true)).height() + 2 * verticalPadding;
    return QSize(width, height);
}

QSize SegmentedPicker::minimumSizeHint() const
{
    return sizeHint();
}

int SegmentedPicker::positionAt(QPoint point) const
{
    for (int position = 0; position < m_options.size(); ++position) {
        if (segmentRect(position).contains(point))
            return position;
    }
    return -1;
}

double SegmentedPicker::chosenAmount(int position) const
{
    const int chosen = chosenPosition();
    double amount = 0.0;
    if (position == chosen || (chosen >= 0 && m_options.at(position).value == m_selection))
        amount += m_progress;
    if (position == m_previousPosition)
        amount += 1.0 - m_progress;
    return std::min(amount, 1.0);
}

double SegmentedPicker::dividerOpacity(int index, double progress) const
{
    const double now = dividerOpacityFor(index, chosenPosition());
    const double before = dividerOpacityFor(index, m_previousPosition);
    return before + (now - before) * progress;
}

void SegmentedPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(QPointF(0, 0), QSizeF(sizeHint()));
    QPainterPath clip;
    clip.addRoundedRect(track, trackCornerRadius, trackCornerRadius);
    painter.setClipPath(clip);
    painter.fillRect(track, Theme::withOpacity(Theme::quaternary(palette()), 0.5));

    const QColor secondary = Theme::secondary(palette());
    for (int position = 0; position < m_options.size(); ++position) {
        const QRect segment = segmentRect(position);
        const double amount = chosenAmount(position);
        if (amount > 0.0)
            painter.fillRect(segment, Theme::withOpacity(Color::brandAccent(), amount));
        painter.setFont(labelFont(amount >= 0.5));
        painter.setPen(blend(secondary, Qt::white, amount));
        painter.drawText(segment, Qt::AlignCenter | Qt::TextSingleLine, localized(m_options.at(position).label));

        if (position + 1 < m_options.size()) {
            const double opacity = dividerOpacity(position, m_progress);
            if (opacity > 0.0) {
                const QRectF divider(segment.right() + 1, (track.height() - dividerHeight) / 2, dividerWidth,
                                     dividerHeight);
                painter.fillRect(divider, Theme::withOpacity(secondary, opacity));
            }
        }
    }
}

void SegmentedPicker::mousePressEvent(QMouseEvent* event)
{
    m_pressedPosition = event->button() == Qt::LeftButton ? positionAt(event->position().toPoint()) : -1;
    event->accept();
}

void SegmentedPicker::mouseReleaseEvent(QMouseEvent* event)
{
    const int pressed = m_pressedPosition;
    m_pressedPosition = -1;
    if (event->button() != Qt::LeftButton || pressed < 0 || positionAt(event->position().toPoint()) != pressed)
        return;
    const QString value = m_options.at(pressed).value;
    if (value == m_selection)
        return;
    // A click animates the change: the accent fill, the label and the dividers move together.
    const int before = chosenPosition();
    m_selection = value;
    m_previousPosition = before;
    m_progress = 0.0;
    m_animation->stop();
    m_animation->start();
    update();
    Q_EMIT selectionChanged(m_selection);
}

void SegmentedPicker::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LanguageChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace vantu
