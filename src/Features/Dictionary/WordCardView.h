#pragma once

#include "Widgets/InlineTextField.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QMenu;
class QMimeData;

namespace vantu {

class ElidedLabel;
class ModelContext;

// One word of the dictionary's word grid: the symbol of its category, the word cut at the tail on
// one line and, while the pointer is over the card and no rename is in progress, a round delete
// button. A click on the word opens an inline rename field (when the card may rename) whose end,
// however it comes (Return, Tab, a click elsewhere), hands its text to onRename untrimmed. The
// context menu moves the word to another category ("分類", when the card may move it) or deletes
// it. Dragging the card carries the word as plain text.
//
// It holds no model object and never writes to the store: the context only serves symbol
// look-ups; every action goes out through the callbacks. The word and category names are the
// user's text and show as plain text. GUI thread.
class WordCardView : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardHeight = 40;
    static constexpr int horizontalPadding = 12;
    static constexpr int spacing = 6;
    static constexpr int wordPixelSize = 13;
    static constexpr int symbolSize = 11;
    static constexpr int deleteButtonSide = 24;
    static constexpr int deleteButtonTrailing = 8;
    static constexpr qreal cornerRadius = 8;

    WordCardView(ModelContext& context, const QString& word, const std::optional<QString>& category,
                 const QStringList& categories, QWidget* parent = nullptr);
    ~WordCardView() override;

    // Absent: a click on the word does nothing.
    void setOnRename(std::function<void(const QString&)> action) { m_onRename = std::move(action); }
    // Absent: the context menu holds only "刪除". Called with none for "未分類".
    void setOnCategoryChange(std::function<void(const std::optional<QString>&)> action)
    {
        m_onCategoryChange = std::move(action);
    }
    void setOnDelete(std::function<void()> action) { m_onDelete = std::move(action); }

    QString word() const { return m_word; }
    std::optional<QString> category() const { return m_category; }
    QStringList categories() const { return m_categories; }
    QString symbolName() const { return m_symbolName; }

    bool isEditing() const { return m_isEditing; }
    QString editText() const { return m_editText; }
    bool isHovering() const { return m_isHovering; }
    bool showsDeleteButton() const;

    // A click on the word: the rename field, holding the word, all of it selected.
    void startEditing();
    // The end of a rename: onRename with the field's text as it is, then the word again.
    void commitEditing();

    // The context menu, parented to this card (its owner deletes it).
    QMenu* makeContextMenu();
    // What a drag of the card carries: the word as plain text.
    QMimeData* makeDragData() const;

    // The parts, for tests and screenshots.
    ElidedLabel* wordLabel() const { return m_wordLabel; }
    InlineTextField* renameField() const { return m_field; }
    QAbstractButton* deleteButton() const { return m_deleteButton; }
    // The fill behind the card: primary 0.04 while hovered, else clear.
    QColor backgroundFill() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setHovering(bool hovering);
    void updateDeleteButton();
    void placeDeleteButton();
    void paintSymbol();
    bool isOverWord(QPointF position) const;

    ModelContext& m_context;
    QString m_word;
    std::optional<QString> m_category;
    QStringList m_categories;
    QString m_symbolName;
    std::function<void(const QString&)> m_onRename;
    std::function<void(const std::optional<QString>&)> m_onCategoryChange;
    std::function<void()> m_onDelete;

    bool m_isEditing = false;
    QString m_editText;
    bool m_isHovering = false;
    std::optional<QPointF> m_pressPosition;

    QLabel* m_symbol;
    ElidedLabel* m_wordLabel;
    QPointer<InlineTextField> m_field;
    QAbstractButton* m_deleteButton;
};

} // namespace vantu
