#include "Indicator/PromptPanel.h"

#include "Foundation/SettingsKeys.h"
#include "Indicator/PromptCardView.h"
#include "Indicator/ScreenWithMouse.h"
#include "Widgets/Theme.h"

#include <QPainterPath>
#include <QScreen>

namespace vantu {

const QEasingCurve& PromptPanel::entryCurve()
{
    static const QEasingCurve curve = FloatingWindow::timingCurve({0.16, 1.0}, {0.3, 1.0});
    return curve;
}

const QEasingCurve& PromptPanel::exitCurve()
{
    static const QEasingCurve curve = FloatingWindow::timingCurve({0.55, 0.0}, {1.0, 0.45});
    return curve;
}

PromptPanel::PromptPanel(std::function<void(SoundEffectPlayer::Effect)> playSound)
    : m_playSound(playSound ? std::move(playSound) : &SoundEffectPlayer::play)
{
    setPalette(Theme::darkPalette());
    setOpacity(0.0);
}

PromptPanel::~PromptPanel() = default;

int PromptPanel::maximumHeight(const QRect& availableGeometry)
{
    return std::max(0, availableGeometry.height() - 2 * bottomMargin);
}

QRect PromptPanel::targetFrame(const QRect& screenGeometry, const QRect& availableGeometry, QSize size)
{
    const int width = std::max(size.width(), PromptCardView::cardWidth);
    const int height = std::min(size.height(), maximumHeight(availableGeometry));
    const int x = screenGeometry.x() + (screenGeometry.width() - width) / 2;
    const int bottom = availableGeometry.y() + availableGeometry.height() - bottomMargin;
    return QRect(x, bottom - height, width, height);
}

void PromptPanel::show(const QString& title, const QString& message, const QString& actionLabel,
                       std::function<void()> onAction, std::optional<QString> secondaryLabel,
                       std::function<void()> onSecondary)
{
    // A dismissal still running belongs to the card this one replaces: from now on its end
    // leaves the window, the actions and the owner alone.
    ++m_showGeneration;
    stopSlide();

    m_onAction = std::move(onAction);
    m_onSecondaryAction = std::move(onSecondary);

    // The card's actions reach the panel only while it exists, and read the actions stored at the
    // time of the press.
    const QPointer<PromptPanel> self(this);
    auto primary = [self] {
        if (self)
            self->pressAction();
    };
    auto close = [self] {
        if (self)
            self->dismiss();
    };
    std::function<void()> secondary;
    if (m_onSecondaryAction) {
        secondary = [self] {
            if (self)
                self->pressSecondary();
        };
    }

    // The old card may be the one whose button is being pressed right now: it goes once that is over.
    if (m_card) {
        m_card->hide();
        m_card->deleteLater();
    }
    m_card = new PromptCardView(title, message, actionLabel, primary, close, std::move(secondaryLabel),
                                std::move(secondary), this);

    QScreen* screen = screenWithMouse();
    if (screen == nullptr)
        return;

    const QRect target = targetFrame(screen->geometry(), screen->availableGeometry(),
                                     m_card->sizeHint().expandedTo(QSize(PromptCardView::cardWidth, 0)));
    prepareToShow();
    setOpacity(0.0);
    setGeometry(target.translated(0, slideDistance));
    m_card->setGeometry(rect());
    m_card->show();
    FloatingWindow::show();
    raise();
    slide(target, 1.0, entryDuration, entryCurve());

    if (SettingsKeys::enableSoundEffects.value())
        m_playSound(SoundEffectPlayer::Effect::error);
}

void PromptPanel::dismiss()
{
    const quint64 generation = m_showGeneration;
    const QPointer<PromptPanel> self(this);
    slide(geometry().translated(0, slideDistance), 0.0, exitDuration, exitCurve(), [self, generation] {
        if (!self || self->m_showGeneration != generation)
            return;
        self->hide();
        self->m_onAction = nullptr;
        self->m_onSecondaryAction = nullptr;
        if (self->m_onDismissed) {
            // A copy: the owner may set another callback from inside this one.
            const std::function<void()> onDismissed = self->m_onDismissed;
            onDismissed();
        }
    });
}

void PromptPanel::pressAction()
{
    const QPointer<PromptPanel> self(this);
    if (const std::function<void()> action = m_onAction)
        action();
    if (self)
        dismiss();
}

void PromptPanel::pressSecondary()
{
    const QPointer<PromptPanel> self(this);
    if (const std::function<void()> action = m_onSecondaryAction)
        action();
    if (self)
        dismiss();
}

void PromptPanel::resizeEvent(QResizeEvent* event)
{
    FloatingWindow::resizeEvent(event);
    if (m_card)
        m_card->setGeometry(rect());
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), PromptCardView::cornerRadius, PromptCardView::cornerRadius);
    setShape(shape);
}

} // namespace vantu
