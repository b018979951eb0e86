#include "Features/Onboarding/OnboardingPermissionBadge.h"

#include "Features/Onboarding/OnboardingButton.h"
#include "Features/Onboarding/OnboardingColors.h"
#include "Localization/Localized.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

namespace vantu {

namespace {

constexpr int padding = 12;
constexpr int onboardingPermissionBadgeSymbolSide = 14;
constexpr qreal cornerRadius = 8;

QFont sizedFont(QFont font, int pixelSize, QFont::Weight weight)
{
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace

OnboardingPermissionBadge::OnboardingPermissionBadge(const QString& title, const QString& subtitle, bool granted,
                                                     std::function<void()> onRequest, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_symbol(new QLabel(this))
    , m_titleLabel(new QLabel(this))
    , m_subtitleLabel(new QLabel(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_layout->setContentsMargins(padding, padding, padding, padding);
    m_layout->setSpacing(8);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    m_symbol->setFixedSize(onboardingPermissionBadgeSymbolSide, onboardingPermissionBadgeSymbolSide);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(sizedFont(font(), 12, QFont::DemiBold));
    // One line at its natural width: the card never gets narrower than its title.
    m_titleLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    titleRow->addWidget(m_symbol, 0, Qt::AlignVCenter);
    titleRow->addWidget(m_titleLabel, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    m_layout->addLayout(titleRow);

    m_subtitleLabel->setTextFormat(Qt::PlainText);
    m_subtitleLabel->setWordWrap(true);
    m_subtitleLabel->setFont(sizedFont(font(), 11, QFont::Normal));
    m_subtitleLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_subtitleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_layout->addWidget(m_subtitleLabel);

    setValues(title, subtitle, granted, std::move(onRequest));
}

OnboardingPermissionBadge::~OnboardingPermissionBadge() = default;

void OnboardingPermissionBadge::setValues(const QString& title, const QString& subtitle, bool granted,
                                          std::function<void()> onRequest)
{
    m_title = title;
    m_subtitle = subtitle;
    m_granted = granted;
    m_onRequest = std::move(onRequest);

    m_titleLabel->setText(m_title);
    const bool wantsButton = !m_granted && m_onRequest;
    if (wantsButton && m_button == nullptr) {
        OnboardingButton::Look look;
        look.pixelSize = 11;
        look.weight = QFont::Medium;
        look.horizontalPadding = 12;
        look.verticalPadding = 5;
        look.cornerRadius = 6;
        m_button = new OnboardingButton(localized("前往設定"), look, this);
        // The action is read when clicked, so a badge given a new action runs the new one. It runs
        // from a copy: a step may set the badge's values again from inside it.
        connect(m_button, &OnboardingButton::clicked, this, [this] {
            if (const std::function<void()> action = m_onRequest)
                action();
        });
        m_layout->addWidget(m_button, 0, Qt::AlignLeft);
    } else if (!wantsButton && m_button != nullptr) {
        // Later: this may run inside the button's own click.
        m_button->hide();
        m_button->deleteLater();
        m_button = nullptr;
    }
    applyLook();
    fitSubtitle();
}

QColor OnboardingPermissionBadge::stateColor() const
{
    return m_granted ? OnboardingColors::systemGreen(palette()) : OnboardingColors::systemOrange(palette());
}

void OnboardingPermissionBadge::applyLook()
{
    const QColor state = stateColor();
    m_symbol->setPixmap(SymbolProvider::pixmap(
        m_granted ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("exclamationmark.triangle.fill"), onboardingPermissionBadgeSymbolSide,
        state, devicePixelRatioF()));
    OnboardingColors::setTextColor(m_titleLabel, Theme::isDark(palette()) ? QColor(Qt::white) : OnboardingColors::grey(0.1));
    OnboardingColors::setTextColor(m_subtitleLabel, Theme::withOpacity(state, 0.85));
    if (m_button != nullptr) {
        OnboardingButton::Look look = m_button->look();
        look.background = OnboardingColors::systemOrange(palette());
        look.foreground = Qt::white;
        m_button->setLook(look);
    }
    update();
}

void OnboardingPermissionBadge::fitSubtitle()
{
    const int width = std::max(1, this->width() - 2 * padding);
    const QFont font = m_subtitleLabel->font();
    // Line breaks in the text count as lines too.
    QString text = m_subtitle;
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid() && lines.size() <= subtitleLineLimit;
         line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append(m_subtitle.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    if (lines.size() <= subtitleLineLimit) {
        m_subtitleLabel->setText(m_subtitle);
        return;
    }
    // More than three lines: the first three as they wrap, the third ending in an ellipsis.
    lines.resize(subtitleLineLimit);
    const QFontMetrics metrics(font);
    const QString ellipsis(QChar(0x2026));
    QString last = lines.last();
    while (!last.isEmpty() && metrics.horizontalAdvance(last + ellipsis) > width)
        last.chop(last.size() >= 2 && last.back().isLowSurrogate() ? 2 : 1);
    lines.last() = last + ellipsis;
    m_subtitleLabel->setText(lines.join(u'\n'));
}

void OnboardingPermissionBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor state = stateColor();
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), cornerRadius, cornerRadius);
    painter.fillPath(card, Theme::withOpacity(state, 0.06));
    painter.setPen(QPen(Theme::withOpacity(state, 0.2), 0.5));
    painter.drawPath(card);
}

void OnboardingPermissionBadge::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitSubtitle();
}

void OnboardingPermissionBadge::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

} // namespace vantu
