#include "Features/Settings/MicrophoneCard.h"

#include "Features/Settings/AudioLevelBar.h"
#include "Features/Settings/SettingsStyle.h"
#include "Localization/Color.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vantu {

namespace {

constexpr int symbolSide = 20;   // the title-3 font
constexpr int titleSize = 13;  // the body font
constexpr int microphoneCardCaptionSize = 10;
constexpr qreal microphoneCardCornerRadius = 8;
constexpr qreal ringWidth = 1.5;

} // namespace

MicrophoneCard::MicrophoneCard(Values values, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(new QLabel(this))
    , m_titleLabel(new QLabel(this))
    , m_subtitleLabel(new QLabel(this))
    , m_levelBar(new AudioLevelBar(0, 6, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(12);
    m_icon->setFixedSize(symbolSide, symbolSide);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(SettingsStyle::sizedFont(font(), titleSize));
    m_subtitleLabel->setTextFormat(Qt::PlainText);
    m_subtitleLabel->setFont(SettingsStyle::sizedFont(font(), microphoneCardCaptionSize));
    texts->addWidget(m_titleLabel);
    texts->addWidget(m_subtitleLabel);
    row->addLayout(texts, 1);
    row->addWidget(m_levelBar, 0, Qt::AlignVCenter);

    // The whole card is the press area: its parts let presses through to it.
    for (QWidget* part : {static_cast<QWidget*>(m_icon), static_cast<QWidget*>(m_titleLabel),
                          static_cast<QWidget*>(m_subtitleLabel), static_cast<QWidget*>(m_levelBar)})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(this, &QAbstractButton::clicked, this, [this] {
        // From a copy: the action may give the card new values.
        if (const std::function<void()> action = m_values.action)
            action();
    });
    setValues(std::move(values));
}

MicrophoneCard::~MicrophoneCard() = default;

void MicrophoneCard::setValues(Values values)
{
    m_values = std::move(values);
    m_titleLabel->setText(m_values.title);
    m_subtitleLabel->setText(m_values.subtitle);
    setEnabled(!m_values.isDisabled);
    // A card that cannot be pressed keeps the arrow of its surroundings.
    if (m_values.isDisabled)
        HoverCursor::clear(this);
    else
        HoverCursor::pointingHandCursor(this);
    m_levelBar->setVisible(m_values.level.has_value());
    if (m_values.level)
        m_levelBar->setLevel(*m_values.level);
    applyLook();
}

void MicrophoneCard::setLevel(float level)
{
    if (!m_values.level)
        return;
    m_values.level = level;
    m_levelBar->setLevel(level);
}

AudioLevelBar* MicrophoneCard::levelBar() const
{
    return m_values.level ? m_levelBar : nullptr;
}

QString MicrophoneCard::symbolName() const
{
    return m_values.isSelected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle");
}

QSize MicrophoneCard::sizeHint() const
{
    return layout()->sizeHint();
}

QSize MicrophoneCard::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void MicrophoneCard::applyLook()
{
    const QPalette& colors = palette();
    const QColor iconColor = m_values.isSelected ? Color::brandAccent() : Theme::secondary(colors);
    m_icon->setPixmap(SymbolProvider::pixmap(symbolName(), symbolSide, iconColor, devicePixelRatioF()));
    SettingsStyle::setTextColor(m_titleLabel, m_values.isDisabled ? Theme::tertiary(colors) : Theme::primary(colors));
    SettingsStyle::setTextColor(m_subtitleLabel, m_values.isDisabled ? Theme::quaternary(colors) : Theme::secondary(colors));
    update();
}

void MicrophoneCard::paintEvent(QPaintEvent*)
{
    if (!m_values.isSelected || m_values.isDisabled)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const qreal inset = ringWidth / 2;
    shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), microphoneCardCornerRadius, microphoneCardCornerRadius);
    painter.fillPath(shape, Color::brandAccentTint());
    painter.strokePath(shape, QPen(Color::brandAccentMuted(), ringWidth));
}

void MicrophoneCard::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

} // namespace vantu
