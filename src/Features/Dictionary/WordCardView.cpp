#include "Features/Dictionary/WordCardView.h"

#include "Localization/Localized.h"
#include "Models/DictionaryCategoryStore.h"
#include "Widgets/ElidedLabel.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/InlineTextField.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace vantu {

namespace {

constexpr int deleteSymbolSize = 11;
constexpr int menuSymbolSize = 16;

// The card's round delete button: an "xmark" on a translucent disc of the window's colour.
class CardDeleteButton : public QAbstractButton {
public:
    explicit CardDeleteButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFixedSize(WordCardView::deleteButtonSide, WordCardView::deleteButtonSide);
        setFocusPolicy(Qt::NoFocus);
        HoverCursor::pointingHandCursor(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::withOpacity(palette().color(QPalette::Window), 0.6));
        painter.drawEllipse(QRectF(rect()));
        const double inset = (width() - deleteSymbolSize) / 2.0;
        SymbolProvider::paint(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), QStringLiteral("xmark"),
                              Theme::secondary(palette()));
    }
};

// A user's text in a menu: '&' would mark a mnemonic.
QString menuText(QString text)
{
    return text.replace(u'&', QStringLiteral("&&"));
}

} // namespace

WordCardView::WordCardView(ModelContext& context, const QString& word, const std::optional<QString>& category,
                           const QStringList& categories, QWidget* parent)
    : QWidget(parent),
      m_context(context),
      m_word(word),
      // An empty category name means no category, as everywhere in the dictionary.
      m_category(category && !category->isEmpty() ? category : std::nullopt),
      m_categories(categories),
      m_symbol(new QLabel(this)),
      m_wordLabel(new ElidedLabel(this)),
      m_deleteButton(new CardDeleteButton(this))
{
    setFixedHeight(cardHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(horizontalPadding, 0, horizontalPadding, 0);
    row->setSpacing(spacing);
    m_symbol->setFixedSize(symbolSize + 2, symbolSize + 2);
    m_symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    m_wordLabel->setFullText(m_word);
    m_wordLabel->setFont(Theme::font(font(), wordPixelSize));
    // The card takes the clicks on the word itself, so that a drag may start anywhere on it.
    m_wordLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_wordLabel, 0, Qt::AlignVCenter);
    row->addStretch(1);

    m_symbolName = DictionaryCategoryStore::icon(m_category, m_context);
    paintSymbol();

    connect(m_deleteButton, &QAbstractButton::clicked, this, [this] {
        if (m_onDelete)
            m_onDelete();
    });
    updateDeleteButton();
}

WordCardView::~WordCardView() = default;

bool WordCardView::showsDeleteButton() const
{
    return !m_deleteButton->isHidden();
}

QColor WordCardView::backgroundFill() const
{
    return m_isHovering ? Theme::withOpacity(Theme::primary(palette()), 0.04) : QColor(Qt::transparent);
}

QSize WordCardView::sizeHint() const
{
    return {layout()->sizeHint().width(), cardHeight};
}

void WordCardView::startEditing()
{
    if (!m_onRename || m_isEditing)
        return;
    m_editText = m_word;
    m_isEditing = true;

    // A fresh field for every rename: a committed field never commits again.
    auto* field = new InlineTextField(m_editText, this);
    field->setFont(font());
    connect(field, &QLineEdit::textEdited, this, [this](const QString& text) { m_editText = text; });
    field->setOnCommit([this] { commitEditing(); });
    auto* row = static_cast<QHBoxLayout*>(layout());
    // The word and its spacer give way to the field across the whole width.
    m_wordLabel->hide();
    delete row->takeAt(row->count() - 1);
    row->addWidget(field, 1, Qt::AlignVCenter);
    m_field = field;
    field->show();
    unsetCursor();
    updateDeleteButton();
}

void WordCardView::commitEditing()
{
    if (!m_isEditing)
        return;
    if (m_onRename) {
        // A copy: the receiver may replace this card.
        const QPointer<WordCardView> self(this);
        const auto action = m_onRename;
        action(m_editText);
        if (self == nullptr)
            return;
    }
    m_isEditing = false;
    if (m_field != nullptr) {
        auto* row = static_cast<QHBoxLayout*>(layout());
        row->removeWidget(m_field);
        m_field->hide();
        // Later: this runs inside the field's own commit.
        m_field->deleteLater();
        m_field = nullptr;
        row->addStretch(1);
    }
    m_wordLabel->show();
    updateDeleteButton();
}

QMenu* WordCardView::makeContextMenu()
{
    auto* menu = new QMenu(this);
    const QColor symbolColour = palette().color(QPalette::WindowText);
    if (m_onCategoryChange) {
        QMenu* categoryMenu = menu->addMenu(localized("分類"));
        auto* group = new QActionGroup(categoryMenu);
        group->setExclusive(true);
        auto addChoice = [&](const QString& text, const QString& symbol, const std::optional<QString>& choice) {
            QAction* action = categoryMenu->addAction(SymbolProvider::icon(symbol, menuSymbolSize, symbolColour), text);
            action->setCheckable(true);
            action->setChecked(m_category == choice);
            group->addAction(action);
            connect(action, &QAction::triggered, this, [this, choice] {
                // The category the word has already: nothing to do.
                if (m_category == choice || !m_onCategoryChange)
                    return;
                const auto change = m_onCategoryChange;
                change(choice);
            });
        };
        addChoice(localized("未分類"), DictionaryCategoryStore::noCategoryIcon(), std::nullopt);
        categoryMenu->addSeparator();
        for (const QString& name : m_categories)
            addChoice(menuText(DictionaryCategoryStore::displayName(name)),
                      DictionaryCategoryStore::icon(name, m_context), name);
        menu->addSeparator();
    }
    menu->addAction(localized("刪除"), this, [this] {
        if (m_onDelete) {
            const auto action = m_onDelete;
            action();
        }
    });
    return menu;
}

QMimeData* WordCardView::makeDragData() const
{
    auto* payload = new QMimeData;
    payload->setText(m_word);
    return payload;
}

void WordCardView::setHovering(bool hovering)
{
    if (hovering == m_isHovering)
        return;
    m_isHovering = hovering;
    updateDeleteButton();
    update();
}

void WordCardView::updateDeleteButton()
{
    m_deleteButton->setVisible(m_isHovering && !m_isEditing);
    if (m_deleteButton->isVisibleTo(this)) {
        placeDeleteButton();
        m_deleteButton->raise();
    }
}

void WordCardView::placeDeleteButton()
{
    m_deleteButton->move(width() - deleteButtonTrailing - deleteButtonSide, (cardHeight - deleteButtonSide) / 2);
}

void WordCardView::paintSymbol()
{
    m_symbol->setPixmap(SymbolProvider::pixmap(m_symbolName, symbolSize, Theme::tertiary(palette()), devicePixelRatioF()));
    m_symbol->setAlignment(Qt::AlignCenter);
}

bool WordCardView::isOverWord(QPointF position) const
{
    if (m_isEditing || m_wordLabel->isHidden())
        return false;
    const QRect label = m_wordLabel->geometry();
    const int textWidth = std::min(label.width(), m_wordLabel->fontMetrics().horizontalAdvance(m_wordLabel->text()));
    return QRect(label.topLeft(), QSize(textWidth, label.height())).contains(position.toPoint());
}

void WordCardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    if (const QColor fill = backgroundFill(); fill.alpha() > 0)
        painter.fillPath(shape, fill);
    painter.setPen(QPen(Theme::withOpacity(Theme::primary(palette()), 0.15), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

void WordCardView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void WordCardView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void WordCardView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressPosition = event->position();
    event->accept();
}

void WordCardView::mouseMoveEvent(QMouseEvent* event)
{
    // The pointing hand over the word, with or without a rename action.
    if (isOverWord(event->position()))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    if (!m_pressPosition || !(event->buttons() & Qt::LeftButton) || m_isEditing)
        return;
    if ((event->position() - *m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    m_pressPosition.reset();
    auto* drag = new QDrag(this);
    drag->setMimeData(makeDragData());
    drag->setPixmap(grab());
    drag->setHotSpot(event->position().toPoint());
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

void WordCardView::mouseReleaseEvent(QMouseEvent* event)
{
    const std::optional<QPointF> press = m_pressPosition;
    m_pressPosition.reset();
    event->accept();
    if (event->button() == Qt::LeftButton && press && isOverWord(*press) && isOverWord(event->position()))
        startEditing();
}

void WordCardView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void WordCardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeDeleteButton();
}

void WordCardView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        paintSymbol();
}

} // namespace vantu
