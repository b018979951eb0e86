#include "Features/Modes/ModesView.h"

#include "Features/Modes/AdaptiveGridLayout.h"
#include "Features/Modes/CustomModeCard.h"
#include "Features/Modes/ModeCardView.h"
#include "Features/Modes/ModePresetCardView.h"
#include "Features/Modes/ModeSheetState.h"
#include "Features/Modes/ModesAddButton.h"
#include "Features/Modes/ModesViewModel.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Localization/Localized.h"
#include "Models/AppBinding.h"
#include "Models/DictationMode.h"
#include "Models/ModelContext.h"
#include "Models/PersistenceError.h"
#include "Models/URLBinding.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

namespace vantu {

namespace {

constexpr int emptySymbolSize = 36;
constexpr int emptyTitleSize = 16;
constexpr int emptySubtitleSize = 13;
constexpr int searchSymbolSize = 12;
constexpr int searchFieldSize = 13;
constexpr int captionSize = 12;
constexpr int galleryTitleSize = 12;
constexpr int emptyGalleryTitleSize = 13;
constexpr double searchBoxOpacity = 0.04;
constexpr qreal searchBoxRadius = 8;
const QString emptySymbolName = QStringLiteral("rectangle.stack.sparkles");

QLabel* plainLabel(const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

} // namespace

ModesView::ModesView(ModelContext& context, ModeSheetState& modeSheet, QWidget* parent)
    : ModesView(context, modeSheet, nullptr, parent)
{
}

ModesView::ModesView(ModelContext& context, ModeSheetState& modeSheet, SyncManager& sync, QWidget* parent)
    : ModesView(context, modeSheet, &sync, parent)
{
}

ModesView::ModesView(ModelContext& context, ModeSheetState& modeSheet, SyncManager* sync, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_modeSheet(modeSheet)
    , m_viewModel(sync != nullptr ? new ModesViewModel(*sync, this) : new ModesViewModel(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(buildContent());
    m_scroll->widget()->setAutoFillBackground(false);
    column->addWidget(m_scroll);

    connect(&m_context, &ModelContext::changed, this, [this](const ModelChanges& changes) {
        if (changes.contains<DictationMode>() || changes.contains<AppBinding>() || changes.contains<URLBinding>())
            refetch();
    });
    connect(&m_modeSheet, &ModeSheetState::editingModeChanged, this, &ModesView::updateShown);
    connect(&m_modeSheet, &ModeSheetState::previewingPresetChanged, this, &ModesView::updateShown);
    connect(m_viewModel, &ModesViewModel::searchTextChanged, this, [this] {
        if (m_searchField->text() != m_viewModel->searchText())
            m_searchField->setText(m_viewModel->searchText());
        updateShown();
    });
    connect(m_searchField, &QLineEdit::textChanged, m_viewModel, &ModesViewModel::setSearchText);
    connect(m_addButton, &QAbstractButton::clicked, this, &ModesView::createCustomModeAndEdit);
    connect(m_customCard, &QAbstractButton::clicked, this, &ModesView::createCustomModeAndEdit);
    connect(&UserDefaults::standard(), &UserDefaults::changed, this, [this](const QString& key) {
        if (key == SettingsKeys::speechLanguage.key())
            retranslate();
    });

    applyLook();
    retranslate();
    refetch();
}

ModesView::~ModesView()
{
    // The cards call into the screen when they go: let them go first.
    qDeleteAll(m_cards);
}

QWidget* ModesView::buildContent()
{
    auto* content = new QWidget;
    auto* blocks = new QVBoxLayout(content);
    blocks->setContentsMargins(horizontalMargin, verticalMargin, horizontalMargin, verticalMargin);
    blocks->setSpacing(blockSpacing);
    blocks->addWidget(buildEmptyState(content));
    blocks->addWidget(buildSearchBlock(content));
    m_modeGrid = new QWidget(content);
    m_modeLayout = new AdaptiveGridLayout(m_modeGrid);
    blocks->addWidget(m_modeGrid);
    blocks->addWidget(buildGallery(content));
    blocks->addStretch(1);
    return content;
}

QWidget* ModesView::buildEmptyState(QWidget* parent)
{
    m_emptyState = new QWidget(parent);
    auto* stack = new QVBoxLayout(m_emptyState);
    stack->setContentsMargins(0, 24, 0, 16);
    stack->setSpacing(8);
    m_emptySymbol = new QLabel(m_emptyState);
    m_emptySymbol->setFixedSize(emptySymbolSize, emptySymbolSize);
    stack->addWidget(m_emptySymbol, 0, Qt::AlignHCenter);
    stack->addSpacing(4);
    m_emptyTitle = plainLabel(Theme::font(font(), emptyTitleSize, QFont::DemiBold), m_emptyState);
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    stack->addWidget(m_emptyTitle);
    m_emptySubtitle = plainLabel(Theme::font(font(), emptySubtitleSize), m_emptyState);
    m_emptySubtitle->setAlignment(Qt::AlignCenter);
    m_emptySubtitle->setWordWrap(true);
    stack->addWidget(m_emptySubtitle);
    return m_emptyState;
}

QWidget* ModesView::buildSearchBlock(QWidget* parent)
{
    m_searchBlock = new QWidget(parent);
    auto* stack = new QVBoxLayout(m_searchBlock);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_searchBox = new QFrame(m_searchBlock);
    m_searchBox->installEventFilter(this);
    auto* box = new QHBoxLayout(m_searchBox);
    box->setContentsMargins(10, 7, 10, 7);
    box->setSpacing(6);
    m_searchSymbol = new QLabel(m_searchBox);
    m_searchSymbol->setFixedSize(searchSymbolSize, searchSymbolSize);
    box->addWidget(m_searchSymbol, 0, Qt::AlignVCenter);
    m_searchField = new QLineEdit(m_searchBox);
    m_searchField->setFrame(false);
    m_searchField->setFont(Theme::font(font(), searchFieldSize));
    // Only the cards take drops.
    m_searchField->setAcceptDrops(false);
    box->addWidget(m_searchField, 1);
    row->addWidget(m_searchBox, 1, Qt::AlignVCenter);
    m_addButton = new ModesAddButton(m_searchBlock);
    row->addWidget(m_addButton, 0, Qt::AlignVCenter);
    stack->addLayout(row);
    m_caption = plainLabel(Theme::font(font(), captionSize), m_searchBlock);
    stack->addWidget(m_caption);
    return m_searchBlock;
}

QWidget* ModesView::buildGallery(QWidget* parent)
{
    auto* gallery = new QWidget(parent);
    auto* stack = new QVBoxLayout(gallery);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    m_galleryTitle = plainLabel(Theme::font(font(), galleryTitleSize, QFont::Medium), gallery);
    stack->addWidget(m_galleryTitle);
    auto* grid = new QWidget(gallery);
    auto* layout = new AdaptiveGridLayout(grid);
    QList<QWidget*> cells;
    for (const ModePreset preset : ModePreset::allCases()) {
        auto* card = new ModePresetCardView(preset, [this, preset] { previewTemplate(preset); }, grid);
        m_presetCards.append(card);
        cells.append(card);
    }
    m_customCard = new CustomModeCard(grid);
    cells.append(m_customCard);
    layout->setWidgets(cells);
    stack->addWidget(grid);
    return gallery;
}

ModesView::Modes ModesView::filteredModes(const Modes& modes, const QString& searchText)
{
    if (searchText.isEmpty())
        return modes;
    Modes result;
    for (const auto& mode : modes) {
        if (mode->name().contains(searchText, Qt::CaseInsensitive))
            result.append(mode);
    }
    return result;
}

bool ModesView::showsEmptyState(const Modes& modes, const ModeSheetState& modeSheet)
{
    for (const auto& mode : modes) {
        if (!mode->isEmpty())
            return false;
    }
    if (modes.isEmpty() || modeSheet.editingMode())
        return true;
    return modeSheet.previewingPreset().has_value();
}

bool ModesView::showsEmptyState() const
{
    return showsEmptyState(m_modes, m_modeSheet);
}

QString ModesView::dragPayload(const DictationMode& mode)
{
    return mode.id().toString(QUuid::WithoutBraces).toUpper();
}

std::shared_ptr<DictationMode> ModesView::droppedMode(const QString& text, const Modes& modes)
{
    // Nothing but the bare 36-character form: QUuid would also take braces, and gives the null
    // UUID for text it cannot read.
    constexpr qsizetype uuidLength = 36;
    if (text.size() != uuidLength)
        return nullptr;
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() || id.toString(QUuid::WithoutBraces).compare(text, Qt::CaseInsensitive) != 0)
        return nullptr;
    for (const auto& mode : modes) {
        if (mode->id() == id)
            return mode;
    }
    return nullptr;
}

void ModesView::openEditor(const std::shared_ptr<DictationMode>& mode)
{
    if (m_modeSheet.previewingPreset())
        m_modeSheet.setPreviewingPreset(std::nullopt);
    m_modeSheet.setEditingMode(mode);
}

void ModesView::previewTemplate(ModePreset preset)
{
    m_modeSheet.setEditingMode(nullptr);
    m_modeSheet.setPreviewingPreset(preset);
}

void ModesView::createCustomModeAndEdit()
{
    const QUuid id = m_viewModel->createCustomMode(QString(), m_context);
    std::shared_ptr<DictationMode> created;
    for (const auto& mode : std::as_const(m_modes)) {
        if (mode->id() == id) {
            created = mode;
            break;
        }
    }
    if (!created) {
        try {
            for (const auto& mode : m_context.fetch<DictationMode>()) {
                if (mode->id() == id) {
                    created = mode;
                    break;
                }
            }
        } catch (const PersistenceError&) {
            return;
        }
    }
    if (created)
        openEditor(created);
}

bool ModesView::handleDrop(const QStringList& items, const std::shared_ptr<DictationMode>& target)
{
    if (items.isEmpty() || !target)
        return false;
    const std::shared_ptr<DictationMode> dragged = droppedMode(items.first(), m_modes);
    if (!dragged)
        return false;
    m_viewModel->reorder(dragged, target, m_modes);
    // Shown in the new order at once, moving there over 0.2 s.
    m_animateNextMove = true;
    refetch();
    return true;
}

QList<ModeCardView*> ModesView::shownModeCards() const
{
    QList<ModeCardView*> cards;
    if (m_modeGrid->isHidden())
        return cards;
    for (QWidget* widget : m_modeLayout->widgets())
        cards.append(static_cast<ModeCardView*>(widget));
    return cards;
}

bool ModesView::isMovingCards() const
{
    return m_modeLayout->isAnimating();
}

void ModesView::refetch()
{
    Modes fetched;
    try {
        FetchDescriptor descriptor;
        descriptor.sortBy = {SortDescriptor::forward(QStringLiteral("sortOrder"))};
        fetched = m_context.fetch<DictationMode>(descriptor);
    } catch (const PersistenceError&) {
        // A failed fetch shows as no modes.
    }
    m_modes = fetched;
    QSet<QUuid> ids;
    for (const auto& mode : std::as_const(m_modes)) {
        const QUuid id = mode->id();
        ids.insert(id);
        if (ModeCardView* card = m_cards.value(id))
            card->setMode(mode);
        else
            m_cards.insert(id, makeCard(mode));
    }
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        // Gone from the store; its menu or alert may be what is running now.
        it.value()->hide();
        it.value()->deleteLater();
        it = m_cards.erase(it);
    }
    updateShown();
}

void ModesView::updateShown()
{
    const bool empty = showsEmptyState();
    m_emptyState->setVisible(empty);
    m_searchBlock->setVisible(!empty);
    m_modeGrid->setVisible(!empty);
    QList<QWidget*> shown;
    for (const auto& mode : filteredModes(m_modes, m_viewModel->searchText()))
        shown.append(m_cards.value(mode->id()));
    if (m_animateNextMove) {
        m_animateNextMove = false;
        m_modeLayout->animateNextPlacement();
    }
    m_modeLayout->setWidgets(shown);
    m_galleryTitle->setText(empty ? localized("從模板快速開始") : localized("從模板建立"));
    m_galleryTitle->setFont(
        Theme::font(font(), empty ? emptyGalleryTitleSize : galleryTitleSize, QFont::Medium));
}

ModeCardView* ModesView::makeCard(const std::shared_ptr<DictationMode>& mode)
{
    const QUuid id = mode->id();
    // The card's current mode: a refetch may hand the card a new reference.
    const auto current = [this, id]() -> std::shared_ptr<DictationMode> {
        ModeCardView* card = m_cards.value(id);
        return card != nullptr ? card->mode() : nullptr;
    };
    ModeCardView::Actions actions;
    actions.onTap = [this, current] {
        if (const auto shown = current())
            openEditor(shown);
    };
    actions.onEdit = actions.onTap;
    actions.onSetDefault = [this, current] {
        if (const auto shown = current())
            m_viewModel->setDefault(shown, m_context);
    };
    actions.onToggleEnabled = [this, current] {
        if (const auto shown = current())
            m_viewModel->toggleEnabled(shown);
    };
    actions.onDelete = [this, current] {
        if (const auto shown = current())
            m_viewModel->deleteMode(shown, m_context);
    };
    auto* card = new ModeCardView(mode, std::move(actions), m_modeGrid);
    card->setAcceptDrops(true);
    card->installEventFilter(this);
    return card;
}

bool ModesView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_searchBox && event->type() == QEvent::Paint) {
        // The box's rounded fill, under the symbol and the field.
        QPainter painter(m_searchBox);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(m_searchBox->rect()), searchBoxRadius, searchBoxRadius);
        painter.fillPath(shape, Theme::withOpacity(Theme::primary(palette()), searchBoxOpacity));
        return false;
    }
    auto* card = qobject_cast<ModeCardView*>(watched);
    if (card == nullptr || m_cards.value(card->mode()->id()) != card)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton) {
            m_pressedCard = card;
            m_pressPosition = press->position().toPoint();
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto* move = static_cast<QMouseEvent*>(event);
        if (m_pressedCard == card && (move->buttons() & Qt::LeftButton)
            && (move->position().toPoint() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
            startDrag(card);
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        m_pressedCard = nullptr;
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Any text may come in; only a drop decides. Nothing changes on screen meanwhile.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (drag->mimeData()->hasText())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        QStringList items;
        if (drop->mimeData()->hasText())
            items.append(drop->mimeData()->text());
        if (handleDrop(items, card->mode())) {
            drop->setDropAction(Qt::MoveAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    default:
        return false;
    }
}

void ModesView::startDrag(ModeCardView* card)
{
    m_pressedCard = nullptr;
    // The press becomes a drag, not a click.
    card->setDown(false);
    auto* payload = new QMimeData;
    payload->setText(dragPayload(*card->mode()));
    // Owned by the screen: the card may go while the drag runs (a pull deleting its mode).
    auto* drag = new QDrag(this);
    drag->setMimeData(payload);
    drag->setPixmap(card->grab());
    drag->setHotSpot(m_pressPosition);
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

void ModesView::retranslate()
{
    m_emptyTitle->setText(localized("依場景自訂你的語音輸入風格"));
    m_emptySubtitle->setText(localized("為不同 App 或情境設定專屬的語氣、格式與用語"));
    m_searchField->setPlaceholderText(localized("搜尋模式…"));
    m_caption->setText(localized("為不同場景設定專屬的語氣、格式與用語"));
    m_galleryTitle->setText(showsEmptyState() ? localized("從模板快速開始") : localized("從模板建立"));
    for (ModePresetCardView* card : std::as_const(m_presetCards))
        card->retranslate();
    m_customCard->update();
    for (ModeCardView* card : std::as_const(m_cards))
        card->retranslate();
}

void ModesView::applyLook()
{
    const QPalette& colors = palette();
    const QColor primary = Theme::primary(colors);
    const QColor secondary = Theme::secondary(colors);
    const QColor tertiary = Theme::tertiary(colors);
    const qreal ratio = devicePixelRatioF();
    m_emptySymbol->setPixmap(SymbolProvider::pixmap(emptySymbolName, emptySymbolSize, tertiary, ratio));
    setTextColor(m_emptyTitle, primary);
    setTextColor(m_emptySubtitle, secondary);
    m_searchSymbol->setPixmap(
        SymbolProvider::pixmap(QStringLiteral("magnifyingglass"), searchSymbolSize, tertiary, ratio));
    m_searchBox->update();
    QPalette field = m_searchField->palette();
    field.setColor(QPalette::Base, Qt::transparent);
    field.setColor(QPalette::Text, primary);
    field.setColor(QPalette::PlaceholderText, tertiary);
    m_searchField->setPalette(field);
    setTextColor(m_caption, tertiary);
    setTextColor(m_galleryTitle, secondary);
}

void ModesView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

} // namespace vantu
