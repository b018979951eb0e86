#include "Features/Dictionary/CategorySidebarItem.h"

#include "Features/Dictionary/DropTargetFeedback.h"
#include "Localization/Color.h"
#include "Localization/Localized.h"
#include "Models/DictionaryCategoryStore.h"
#include "Widgets/EditableLabel.h"
#include "Widgets/IconPickerButton.h"
#include "Widgets/InlineTextField.h"
#include "Widgets/ElidedLabel.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/Theme.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

namespace vantu {

CategorySidebarItem::CategorySidebarItem(const QString& cat, const QString& icon, int count, bool isSelected,
                                         bool isEditing, Actions actions, QWidget* parent)
    : QWidget(parent),
      m_cat(cat),
      m_count(count),
      m_isSelected(isSelected),
      m_isEditing(isEditing),
      m_actions(std::move(actions)),
      m_label(new EditableLabel(this)),
      m_countLabel(new QLabel(this)),
      m_drop(new DropTargetFeedback(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    HoverCursor::pointingHandCursor(this);
    setAcceptDrops(true);
    m_drop->setOnDrop([this](const QStringList& strings) {
        if (m_actions.onDrop)
            m_actions.onDrop(strings);
    });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    row->setSpacing(spacing);
    row->addWidget(m_label, 1, Qt::AlignVCenter);
    row->addWidget(m_countLabel, 0, Qt::AlignVCenter);

    m_label->setText(displayName());
    m_label->setIconArrowEdge(Qt::RightEdge);
    m_label->setTapToEdit(false);
    m_label->setIconEditable(true);
    m_label->setIcon(icon);
    m_label->setOnIconChange([this](const QString& name) {
        if (m_actions.onIconChange)
            m_actions.onIconChange(name);
    });
    m_label->setOnStartEdit([this] {
        if (m_actions.onStartEdit)
            m_actions.onStartEdit();
    });
    m_label->setOnCommitEdit([this] {
        if (m_actions.onCommitEdit)
            m_actions.onCommitEdit();
    });
    connect(m_label, &EditableLabel::editTextChanged, this, &CategorySidebarItem::editTextChanged);
    connect(m_label, &EditableLabel::iconPopoverOpenChanged, this, &CategorySidebarItem::iconPopoverOpenChanged);

    m_countLabel->setTextFormat(Qt::PlainText);
    m_countLabel->setText(countText());
    m_countLabel->setVisible(!m_isEditing);
    updateFonts();
    // The whole name, escaped: a name is the user's text, never markup.
    setToolTip(Qt::convertFromPlainText(displayName(), Qt::WhiteSpaceNoWrap));
    m_label->setEditing(m_isEditing);
}

CategorySidebarItem::~CategorySidebarItem() = default;

QString CategorySidebarItem::icon() const
{
    return m_label->icon();
}

void CategorySidebarItem::setEditText(const QString& text)
{
    m_label->setEditText(text);
}

QString CategorySidebarItem::editText() const
{
    return m_label->editText();
}

void CategorySidebarItem::setIconPopoverOpen(bool open)
{
    m_label->setIconPopoverOpen(open);
}

bool CategorySidebarItem::iconPopoverOpen() const
{
    return m_label->iconPopoverOpen();
}

QString CategorySidebarItem::displayName() const
{
    return DictionaryCategoryStore::displayName(m_cat);
}

QString CategorySidebarItem::shownName() const
{
    return m_label->label()->text();
}

QString CategorySidebarItem::countText() const
{
    return locale().toString(m_count);
}

bool CategorySidebarItem::showsCount() const
{
    return !m_countLabel->isHidden();
}

bool CategorySidebarItem::isTargeted() const
{
    return m_drop->isTargeted();
}

double CategorySidebarItem::highlightAmount() const
{
    return m_drop->targetedAmount();
}

double CategorySidebarItem::flashOpacity() const
{
    return m_drop->flashOpacity();
}

bool CategorySidebarItem::isFlashing() const
{
    return m_drop->isFlashing();
}

QColor CategorySidebarItem::restingFill() const
{
    if (m_isEditing)
        return Theme::withOpacity(Theme::primary(palette()), 0.06);
    if (m_isSelected)
        return Theme::withOpacity(Theme::primary(palette()), 0.08);
    return Qt::transparent;
}

QColor CategorySidebarItem::backgroundFill() const
{
    if (m_drop->isTargeted())
        return Theme::withOpacity(Color::brandAccent(), DropTargetFeedback::targetedFillOpacity);
    return restingFill();
}

QMenu* CategorySidebarItem::makeContextMenu()
{
    auto* menu = new QMenu(this);
    menu->addAction(localized("編輯名稱"), this, [this] {
        if (m_actions.onStartEdit)
            m_actions.onStartEdit();
    });
    menu->addSeparator();
    menu->addAction(localized("刪除分類"), this, [this] {
        if (m_actions.onDelete)
            m_actions.onDelete();
    });
    return menu;
}

QSize CategorySidebarItem::sizeHint() const
{
    const QSize content = layout()->sizeHint();
    return {content.width(), content.height()};
}

void CategorySidebarItem::updateFonts()
{
    m_label->setFont(Theme::font(font(), namePixelSize, m_isSelected ? QFont::Medium : QFont::Normal));
    m_countLabel->setFont(Theme::font(font(), countPixelSize));
    QPalette colours = m_countLabel->palette();
    colours.setColor(QPalette::WindowText, Theme::tertiary(palette()));
    m_countLabel->setPalette(colours);
}

void CategorySidebarItem::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        updateFonts();
}

void CategorySidebarItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), cornerRadius, cornerRadius);
    m_drop->paint(painter, shape, restingFill());
}

void CategorySidebarItem::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void CategorySidebarItem::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click && !m_isEditing && m_actions.onTap)
        m_actions.onTap();
}

void CategorySidebarItem::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void CategorySidebarItem::dragEnterEvent(QDragEnterEvent* event)
{
    m_drop->dragEnter(event);
}

void CategorySidebarItem::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_drop->dragLeave(event);
}

void CategorySidebarItem::dropEvent(QDropEvent* event)
{
    m_drop->drop(event);
}

} // namespace vantu
