#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QMenu;

namespace vantu {

class DropTargetFeedback;
class EditableLabel;

// One category of the dictionary sidebar: its symbol (an icon picker), its display name cut at the
// tail on one line and its number of words, on a rounded fill that marks, by priority, a drag over
// it (accent), its rename (primary 0.06) or its selection (primary 0.08). A click calls onTap,
// except while its rename is in progress; the context menu offers "編輯名稱" and "刪除分類"; words
// dragged from the word grid (plain text) are handed to onDrop as a one-element list, with the
// accent highlight and flash. The tooltip holds the whole display name.
//
// It decides nothing: its creator tells it whether it is selected or renaming (and builds it anew
// when that changes) and owns the two bindings, the rename text (setEditText in, editTextChanged
// out) and the icon popover's open state (setIconPopoverOpen in, iconPopoverOpenChanged out).
// GUI thread.
class CategorySidebarItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int horizontalPadding = 10;
    static constexpr int verticalPadding = 7;
    static constexpr int spacing = 6;
    static constexpr int namePixelSize = 12;
    static constexpr int countPixelSize = 11;
    static constexpr qreal cornerRadius = 6;

    struct Actions {
        std::function<void(const QString&)> onIconChange;
        std::function<void()> onTap;
        std::function<void()> onCommitEdit;
        std::function<void()> onStartEdit;
        std::function<void()> onDelete;
        std::function<void(const QStringList&)> onDrop;
    };

    CategorySidebarItem(const QString& cat, const QString& icon, int count, bool isSelected, bool isEditing,
                        Actions actions, QWidget* parent = nullptr);
    ~CategorySidebarItem() override;

    QString cat() const { return m_cat; }
    QString icon() const;
    int count() const { return m_count; }
    bool isSelected() const { return m_isSelected; }
    bool isEditing() const { return m_isEditing; }

    // The rename-text binding.
    void setEditText(const QString& text);
    QString editText() const;
    // The icon-popover binding.
    void setIconPopoverOpen(bool open);
    bool iconPopoverOpen() const;

    // The display name, the name as it fits now, the count as shown.
    QString displayName() const;
    QString shownName() const;
    QString countText() const;
    bool showsCount() const;

    bool isTargeted() const;
    // 0 … 1: how far the drop highlight has come in.
    double highlightAmount() const;
    double flashOpacity() const;
    bool isFlashing() const;
    // The fill when no animation runs, by priority: accent 0.15 under a drag, primary 0.06 while
    // renaming, primary 0.08 when selected, else clear.
    QColor backgroundFill() const;

    // The context menu, parented to this row (its owner deletes it).
    QMenu* makeContextMenu();

    EditableLabel* editableLabel() const { return m_label; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void editTextChanged(const QString& text);
    void iconPopoverOpenChanged(bool open);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QColor restingFill() const;
    void updateFonts();

    QString m_cat;
    int m_count;
    bool m_isSelected;
    bool m_isEditing;
    Actions m_actions;
    bool m_pressed = false;
    EditableLabel* m_label;
    QLabel* m_countLabel;
    DropTargetFeedback* m_drop;
};

} // namespace vantu
