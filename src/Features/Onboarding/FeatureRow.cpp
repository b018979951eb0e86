#include "Features/Onboarding/FeatureRow.h"

#include "Features/Onboarding/OnboardingColors.h"
#include "Widgets/SymbolProvider.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace vantu {

namespace {

constexpr int pixelSize = 13;
// A symbol at a 13 px font is drawn a little taller than the font's size.
constexpr int symbolSide = 15;

} // namespace

FeatureRow::FeatureRow(const QString& icon, const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_iconLabel(new QLabel(this))
    , m_textLabel(new QLabel(text, this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_iconLabel->setFixedWidth(iconSlotWidth);
    m_iconLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setTextFormat(Qt::PlainText);
    QFont textFont = m_textLabel->font();
    textFont.setPixelSize(pixelSize);
    m_textLabel->setFont(textFont);
    layout->addWidget(m_iconLabel, 0, Qt::AlignVCenter);
    layout->addWidget(m_textLabel, 0, Qt::AlignVCenter);
    applyLook();
}

void FeatureRow::applyLook()
{
    m_iconLabel->setPixmap(
        SymbolProvider::pixmap(m_icon, symbolSide, OnboardingColors::twoWay(palette(), 0.3, 0.55), devicePixelRatioF()));
    OnboardingColors::setTextColor(m_textLabel, OnboardingColors::twoWay(palette(), 0.5, 0.4));
}

void FeatureRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

} // namespace vantu
