#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <functional>

class QHBoxLayout;

namespace vantu {

class ElidedLabel;
class IconPickerButton;
class InlineTextField;

// An icon beside a one-line name that turns into an inline text field while it is being edited.
// The icon is a plain symbol, or an icon picker button when the icon may be changed. It owns no
// model data: the caller sets the text, the icon and whether it is editing, and hears of every
// request through the callbacks and the two bindings (editText, iconPopoverOpen). It never starts
// or ends an edit by itself.
class EditableLabel : public QWidget {
    Q_OBJECT

public:
    explicit EditableLabel(QWidget* parent = nullptr);
    ~EditableLabel() override;

    void setText(const QString& text);
    QString text() const;
    void setIcon(const QString& name);
    QString icon() const { return m_icon; }
    // True shows a new inline text field holding editText, false the label again.
    void setEditing(bool editing);
    bool isEditing() const { return m_isEditing; }
    void setIconArrowEdge(Qt::Edge edge);
    void setTapToEdit(bool tapToEdit);
    bool tapToEdit() const { return m_tapToEdit; }
    void setIconEditable(bool editable);
    bool isIconEditable() const { return m_isIconEditable; }

    // The edited text binding: the caller's value in, every keystroke out through editTextChanged.
    void setEditText(const QString& text);
    QString editText() const { return m_editText; }
    // The icon-popover binding: written by the icon picker through iconPopoverOpenChanged; while it
    // is true, presses outside the text field do not end the edit.
    void setIconPopoverOpen(bool open);
    bool iconPopoverOpen() const { return m_iconPopoverOpen; }

    void setOnIconChange(std::function<void(const QString&)> action) { m_onIconChange = std::move(action); }
    void setOnStartEdit(std::function<void()> action) { m_onStartEdit = std::move(action); }
    void setOnCommitEdit(std::function<void()> action) { m_onCommitEdit = std::move(action); }

    // The parts, for the owner's layout code and tests.
    ElidedLabel* label() const { return m_label; }
    InlineTextField* textField() const { return m_field; }
    IconPickerButton* iconButton() const { return m_iconButton; }
    QLabel* iconImage() const { return m_iconImage; }

Q_SIGNALS:
    void editTextChanged(const QString& text);
    void iconPopoverOpenChanged(bool open);

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuildIcon();
    void paintPlainIcon();
    void updateTextPart();

    QHBoxLayout* m_layout;
    QString m_icon;
    Qt::Edge m_iconArrowEdge = Qt::TopEdge;
    bool m_isEditing = false;
    bool m_tapToEdit = false;
    bool m_isIconEditable = false;
    QString m_editText;
    bool m_iconPopoverOpen = false;
    std::function<void(const QString&)> m_onIconChange;
    std::function<void()> m_onStartEdit;
    std::function<void()> m_onCommitEdit;

    ElidedLabel* m_label;
    QPointer<InlineTextField> m_field;
    QPointer<IconPickerButton> m_iconButton;
    QPointer<QLabel> m_iconImage;
};

} // namespace vantu
