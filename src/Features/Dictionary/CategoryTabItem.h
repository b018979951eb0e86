#pragma once

#include <QAbstractButton>
#include <QCursor>
#include <QStringList>

#include <functional>

namespace vantu {

class DropTargetFeedback;

// The body of a hover handler that shows `cursor` while the pointer is inside: entering (true)
// pushes it onto the application's override-cursor stack, leaving (false) pops the top one.
void updateHoverCursor(bool hovering, const QCursor& cursor);

// One of the dictionary sidebar's fixed entries (all words, the words without a category): a
// symbol, a label and a count on a rounded fill that marks the selected entry. A click calls
// onTap. Given a drop action it takes words dragged from the word grid (plain text, handed on as a
// one-element list) with the accent highlight and flash; without one it refuses every drop. The
// label is shown as given (the creator localises it) and cut at the tail; the count stays visible.
// The creator makes a new tab when the label, count or selection change. GUI thread.
class CategoryTabItem : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int horizontalPadding = 10;
    static constexpr int verticalPadding = 7;
    static constexpr int spacing = 8;
    static constexpr int iconFrameWidth = 16;
    static constexpr int symbolSize = 12;
    static constexpr int labelPixelSize = 13;
    static constexpr int countPixelSize = 11;
    static constexpr qreal cornerRadius = 6;

    CategoryTabItem(const QString& icon, const QString& label, int count, bool isSelected,
                    std::function<void()> onTap,
                    std::function<void(const QStringList&)> onDrop = {}, QWidget* parent = nullptr);
    ~CategoryTabItem() override;

    QString icon() const { return m_icon; }
    QString label() const { return m_label; }
    int count() const { return m_count; }
    bool isSelected() const { return m_isSelected; }
    // The count as shown.
    QString countText() const;
    // The label as it fits now (cut at the tail with an ellipsis when too long).
    QString shownLabel() const;

    bool isTargeted() const;
    // 0 … 1: how far the drop highlight has come in.
    double highlightAmount() const;
    double flashOpacity() const;
    bool isFlashing() const;
    // The fill when no animation runs: accent 0.15 under a drag, else primary 0.08 when selected,
    // else clear.
    QColor backgroundFill() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QFont labelFont() const;
    QFont countFont() const;
    QRect labelRect() const;

    QString m_icon;
    QString m_label;
    int m_count;
    bool m_isSelected;
    std::function<void()> m_onTap;
    DropTargetFeedback* m_drop;
};

} // namespace vantu
