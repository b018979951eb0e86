#include "Widgets/EditableLabel.h"

#include "Widgets/ElidedLabel.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/IconPickerButton.h"
#include "Widgets/InlineTextField.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace vantu {

namespace {
constexpr int partSpacing = 8;
constexpr int plainIconSize = 16;
} // namespace

EditableLabel::EditableLabel(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_label(new ElidedLabel(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(partSpacing);
    m_layout->addWidget(m_label, 1, Qt::AlignVCenter);
    connect(m_label, &ElidedLabel::clicked, this, [this] {
        if (m_tapToEdit && m_onStartEdit)
            m_onStartEdit();
    });
    rebuildIcon();
}

EditableLabel::~EditableLabel() = default;

void EditableLabel::setText(const QString& text)
{
    m_label->setFullText(text);
}

QString EditableLabel::text() const
{
    return m_label->fullText();
}

void EditableLabel::setIcon(const QString& name)
{
    if (name == m_icon)
        return;
    m_icon = name;
    if (m_iconButton != nullptr)
        m_iconButton->setCurrentIcon(name);
    else
        paintPlainIcon();
}

void EditableLabel::setIconArrowEdge(Qt::Edge edge)
{
    m_iconArrowEdge = edge;
    if (m_iconButton != nullptr)
        m_iconButton->setArrowEdge(edge);
}

void EditableLabel::setTapToEdit(bool tapToEdit)
{
    m_tapToEdit = tapToEdit;
    m_label->setClickable(tapToEdit);
    if (tapToEdit)
        HoverCursor::pointingHandCursor(m_label);
    else
        HoverCursor::clear(m_label);
}

void EditableLabel::setIconEditable(bool editable)
{
    if (editable == m_isIconEditable)
        return;
    m_isIconEditable = editable;
    rebuildIcon();
}

void EditableLabel::setEditText(const QString& text)
{
    if (text == m_editText)
        return;
    m_editText = text;
    if (m_field != nullptr)
        m_field->setBoundText(text);
}

void EditableLabel::setIconPopoverOpen(bool open)
{
    if (open == m_iconPopoverOpen)
        return;
    m_iconPopoverOpen = open;
    Q_EMIT iconPopoverOpenChanged(open);
}

void EditableLabel::setEditing(bool editing)
{
    if (editing == m_isEditing)
        return;
    m_isEditing = editing;
    updateTextPart();
}

void EditableLabel::updateTextPart()
{
    if (m_isEditing) {
        // A fresh field for every edit: a committed field never commits again.
        auto* field = new InlineTextField(m_editText, this);
        field->setFont(font());
        field->setSuppressDismiss([this] { return m_iconPopoverOpen; });
        field->setOnCommit([this] {
            if (m_onCommitEdit)
                m_onCommitEdit();
        });
        connect(field, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (text == m_editText)
                return;
            m_editText = text;
            Q_EMIT editTextChanged(text);
        });
        // The layout hands back the item it held for the widget it let go.
        delete m_layout->replaceWidget(m_label, field);
        m_label->hide();
        m_field = field;
        field->show();
    } else if (m_field != nullptr) {
        delete m_layout->replaceWidget(m_field, m_label);
        // Deleted later: this may run inside the field's own commit.
        m_field->hide();
        m_field->deleteLater();
        m_field = nullptr;
        m_label->show();
    }
}

void EditableLabel::rebuildIcon()
{
    QWidget* old = m_iconButton != nullptr ? static_cast<QWidget*>(m_iconButton) : static_cast<QWidget*>(m_iconImage);
    QWidget* replacement = nullptr;
    if (m_isIconEditable) {
        auto* button = new IconPickerButton(m_icon, this);
        button->setArrowEdge(m_iconArrowEdge);
        button->setOnSelect([this](const QString& name) {
            if (m_onIconChange)
                m_onIconChange(name);
        });
        connect(button, &IconPickerButton::popoverOpenChanged, this, &EditableLabel::setIconPopoverOpen);
        m_iconButton = button;
        m_iconImage = nullptr;
        replacement = button;
    } else {
        auto* image = new QLabel(this);
        image->setFixedSize(plainIconSize, plainIconSize);
        m_iconImage = image;
        m_iconButton = nullptr;
        paintPlainIcon();
        replacement = image;
    }
    if (old != nullptr) {
        delete m_layout->replaceWidget(old, replacement);
        delete old;
    } else {
        m_layout->insertWidget(0, replacement, 0, Qt::AlignVCenter);
    }
}

void EditableLabel::paintPlainIcon()
{
    if (m_iconImage == nullptr)
        return;
    m_iconImage->setPixmap(SymbolProvider::pixmap(m_icon, plainIconSize, Theme::secondary(palette()), devicePixelRatioF()));
}

void EditableLabel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        paintPlainIcon();
    else if (event->type() == QEvent::FontChange && m_field != nullptr)
        m_field->setFont(font());
}

} // namespace vantu
