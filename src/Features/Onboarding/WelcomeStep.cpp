#include "Features/Onboarding/WelcomeStep.h"

#include "Features/Onboarding/FeatureRow.h"
#include "Features/Onboarding/FullWidthOnboardingLayout.h"
#include "Features/Onboarding/OnboardingColors.h"
#include "Features/Onboarding/OnboardingLogo.h"
#include "Foundation/Clock.h"
#include "Localization/Localized.h"

#include <QEvent>
#include <QLabel>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace vantu {

namespace {

struct Feature {
    const char* icon;
    const char* text;
};

constexpr Feature features[] = {
    {"mic", QT_TRID_NOOP("AI 即時語音辨識")},
    {"sparkles", QT_TRID_NOOP("自動潤飾標點與語序")},
    {"bolt", QT_TRID_NOOP("每分鐘 200+ 字，比打字快 5 倍")},
};

// Empty room that grows up to `maximum` px and no further.
QWidget* cappedSpacer(int maximum, QWidget* parent)
{
    auto* spacer = new QWidget(parent);
    spacer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    spacer->setMinimumHeight(0);
    spacer->setMaximumHeight(maximum);
    return spacer;
}

} // namespace

WelcomeStep::WelcomeStep(QWidget* parent)
    : WelcomeStep(localized("AI 語音輸入，比打字快 5 倍"), parent)
{
}

WelcomeStep::WelcomeStep(const QString& slogan, QWidget* parent)
    : QWidget(parent)
    , m_fullSlogan(slogan)
{
    // The slogan is typed a user-perceived character (grapheme cluster) at a time: a flag or a
    // letter with a combining accent appears whole.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, m_fullSlogan);
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary())
        m_characterEnds.append(end);

    auto* column = new QWidget;
    // The column grows only by its capped spacers: 40 px above the logo, 80 below the rows.
    column->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    stack->addWidget(cappedSpacer(40, column));

    m_logo = new OnboardingLogo(column);
    stack->addWidget(m_logo, 0, Qt::AlignHCenter);
    stack->addSpacing(12);

    m_sloganLabel = new QLabel(column);
    m_sloganLabel->setTextFormat(Qt::PlainText);
    m_sloganLabel->setAlignment(Qt::AlignCenter);
    m_sloganLabel->setFixedHeight(sloganLineHeight);
    QFont sloganFont = m_sloganLabel->font();
    sloganFont.setPixelSize(14);
    sloganFont.setWeight(QFont::Medium);
    m_sloganLabel->setFont(sloganFont);
    m_sloganLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    stack->addWidget(m_sloganLabel);
    stack->addSpacing(36);

    auto* rows = new QWidget(column);
    rows->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    rows->setMaximumWidth(260);
    auto* rowStack = new QVBoxLayout(rows);
    rowStack->setContentsMargins(0, 0, 0, 0);
    rowStack->setSpacing(16);
    for (const Feature& feature : features) {
        auto* row = new FeatureRow(QString::fromLatin1(feature.icon), localized(QString::fromUtf8(feature.text)), rows);
        rowStack->addWidget(row, 0, Qt::AlignLeft);
        m_rows.append(row);
    }
    stack->addWidget(rows, 0, Qt::AlignHCenter);

    stack->addWidget(cappedSpacer(80, column));

    m_layout = new FullWidthOnboardingLayout(column, this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_layout);
    applyLook();
}

WelcomeStep::~WelcomeStep() = default;

bool WelcomeStep::isTyping() const
{
    return m_typewriter != nullptr && m_typewriter->isActive();
}

void WelcomeStep::setDisplayedText(const QString& text)
{
    if (text == m_displayedText)
        return;
    m_displayedText = text;
    m_sloganLabel->setText(m_displayedText);
    Q_EMIT displayedTextChanged(m_displayedText);
}

void WelcomeStep::typeNextCharacter()
{
    if (m_typed < m_characterEnds.size()) {
        setDisplayedText(m_fullSlogan.left(m_characterEnds.at(m_typed)));
        ++m_typed;
    }
    if (m_typed >= m_characterEnds.size())
        m_typewriter->stop();
}

void WelcomeStep::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Every showing types the slogan again from an empty line.
    if (m_typewriter != nullptr)
        m_typewriter->stop();
    m_typed = 0;
    setDisplayedText(QString());
    if (m_characterEnds.isEmpty())
        return;
    if (m_typewriter == nullptr) {
        m_typewriter = Clock::shared().createTimer(this);
        connect(m_typewriter, &Timer::timeout, this, &WelcomeStep::typeNextCharacter);
    }
    m_typewriter->setSingleShot(false);
    m_typewriter->start(typingInterval);
}

void WelcomeStep::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_typewriter != nullptr)
        m_typewriter->stop();
}

void WelcomeStep::applyLook()
{
    OnboardingColors::setTextColor(m_sloganLabel, OnboardingColors::twoWay(palette(), 0.5, 0.4));
}

void WelcomeStep::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

} // namespace vantu
