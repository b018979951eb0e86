#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QTextEdit;

namespace vantu {

class PromptCardButton;

// The prompt card: a dark rounded card, 280 px wide, with an accent dot and the title, the close
// button, the message, and the secondary and primary buttons at the trailing edge. Texts are shown
// as plain text. When the card is given less height than its message needs, the message scrolls
// inside it, so the title and the buttons always stay in view.
class PromptCardView : public QWidget {
    Q_OBJECT
public:
    // The card's width; text wraps within it, less the padding.
    static constexpr int cardWidth = 280;
    static constexpr int cornerRadius = 12;

    // The secondary button exists only when both `secondaryLabel` and `onSecondary` are given.
    PromptCardView(const QString& title, const QString& message, const QString& actionLabel,
                   std::function<void()> onAction, std::function<void()> onDismiss,
                   std::optional<QString> secondaryLabel = std::nullopt, std::function<void()> onSecondary = {},
                   QWidget* parent = nullptr);

    // The height that shows everything without scrolling, at `width`.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    PromptCardButton* actionButton() const { return m_actionButton; }
    PromptCardButton* dismissButton() const { return m_dismissButton; }
    // Null when the card has no secondary action.
    PromptCardButton* secondaryButton() const { return m_secondaryButton; }
    QLabel* titleLabel() const { return m_titleLabel; }
    // The message, read-only; it scrolls when the card is held below its full height.
    QTextEdit* messageView() const { return m_messageView; }

    bool isActionHovered() const;
    bool isSecondaryHovered() const;
    bool isDismissHovered() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_titleRow = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    QLabel* m_titleLabel = nullptr;
    QTextEdit* m_messageView = nullptr;
    PromptCardButton* m_dismissButton = nullptr;
    PromptCardButton* m_secondaryButton = nullptr;
    PromptCardButton* m_actionButton = nullptr;
};

} // namespace vantu
