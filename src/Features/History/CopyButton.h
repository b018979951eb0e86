#pragma once

#include "Features/History/ActionIconButton.h"

#include <QString>

#include <chrono>

class QVariantAnimation;

namespace vantu {

// The copy button of a history card: an action button that puts `text` on the clipboard as plain
// text (nothing else stays there) and shows a green check mark for 2.0 s. Each click schedules its
// own reset on the clock, and a later click never cancels an earlier one's reset: two clicks 1.5 s
// apart end the check mark 2.0 s after the first. The button is fully opaque while the caller
// wants it shown or while the check mark shows, and transparent (yet still clickable) otherwise.
class CopyButton : public ActionIconButton {
    Q_OBJECT
    Q_PROPERTY(bool copied READ copied NOTIFY isCopiedChanged)
public:
    static constexpr std::chrono::milliseconds copiedDuration{2000};
    static constexpr std::chrono::milliseconds fadeDuration{200};

    explicit CopyButton(const QString& text, bool shown = true, QWidget* parent = nullptr);
    ~CopyButton() override;

    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    // The caller wants the button shown (a collapsed card shows it only while hovered).
    bool isShown() const { return m_shown; }
    void setShown(bool shown);
    // A copy happened less than 2.0 s ago.
    bool copied() const { return m_copied; }

    // What a click does.
    void copy();

Q_SIGNALS:
    // The copied flag changed; the caller's own copied flag follows it.
    void isCopiedChanged(bool copied);

private:
    void setCopied(bool copied);
    void updateOpacity();

    QString m_text;
    bool m_shown;
    bool m_copied = false;
    QVariantAnimation* m_fade = nullptr;
};

} // namespace vantu
