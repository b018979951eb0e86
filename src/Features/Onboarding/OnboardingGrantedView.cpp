#include "Features/Onboarding/OnboardingGrantedView.h"

#include "Features/Onboarding/OnboardingColors.h"
#include "Localization/Localized.h"
#include "Widgets/SymbolProvider.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace vantu {

namespace {

constexpr int onboardingGrantedViewCheckSide = 16;
constexpr int textPixelSize = 13;
constexpr int spacing = 8;

} // namespace

OnboardingGrantedView::OnboardingGrantedView(bool skipAnimation, QWidget* parent)
    : QWidget(parent)
    , m_skipAnimation(skipAnimation)
    , m_animation(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A spring of response 0.4 s and damping 0.6 overshoots by about a tenth before it settles:
    // an out-back curve of the same length does the same.
    m_animation->setDuration(springMilliseconds);
    m_animation->setEasingCurve(QEasingCurve::OutBack);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        update();
    });
}

OnboardingGrantedView::~OnboardingGrantedView() = default;

double OnboardingGrantedView::checkScale() const
{
    return std::max(0.0, m_progress);
}

double OnboardingGrantedView::checkOpacity() const
{
    return std::clamp(m_progress, 0.0, 1.0);
}

double OnboardingGrantedView::textOpacity() const
{
    return std::clamp(m_progress, 0.0, 1.0);
}

QFont OnboardingGrantedView::textFont() const
{
    QFont result = font();
    result.setPixelSize(textPixelSize);
    result.setWeight(QFont::Medium);
    return result;
}

QSize OnboardingGrantedView::sizeHint() const
{
    const QFontMetrics metrics(textFont());
    return QSize(onboardingGrantedViewCheckSide + spacing + metrics.horizontalAdvance(localized("已完成")),
                 std::max(onboardingGrantedViewCheckSide, metrics.height()));
}

QSize OnboardingGrantedView::minimumSizeHint() const
{
    return sizeHint();
}

void OnboardingGrantedView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_animate)
        return;
    m_animate = true;
    if (m_skipAnimation) {
        m_progress = 1.0;
        update();
    } else {
        m_animation->start();
    }
}

void OnboardingGrantedView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF check(0, (height() - onboardingGrantedViewCheckSide) / 2.0, onboardingGrantedViewCheckSide, onboardingGrantedViewCheckSide);
    if (checkOpacity() > 0.0 && checkScale() > 0.0) {
        painter.save();
        painter.setOpacity(checkOpacity());
        painter.translate(check.center());
        painter.scale(checkScale(), checkScale());
        painter.translate(-check.center());
        SymbolProvider::paint(painter, check, QStringLiteral("checkmark"), OnboardingColors::systemGreen(palette()));
        painter.restore();
    }
    if (textOpacity() > 0.0) {
        painter.setOpacity(textOpacity());
        painter.setFont(textFont());
        painter.setPen(OnboardingColors::twoWay(palette(), 0.5, 0.4));
        painter.drawText(QRectF(onboardingGrantedViewCheckSide + spacing, 0, width() - onboardingGrantedViewCheckSide - spacing, height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, localized("已完成"));
    }
}

} // namespace vantu
