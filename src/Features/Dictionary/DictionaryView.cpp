#include "Features/Dictionary/DictionaryView.h"

#include "Features/Dictionary/AddWordButton.h"
#include "Features/Dictionary/AddWordDialog.h"
#include "Features/Dictionary/CategorySidebarItem.h"
#include "Features/Dictionary/CategoryTabItem.h"
#include "Features/Dictionary/TypedText.h"
#include "Features/Dictionary/WordCardView.h"
#include "Foundation/Clock.h"
#include "Features/Dictionary/DictionarySearchField.h"
#include "Features/Dictionary/DictionarySortMenu.h"
#include "Features/Dictionary/SidebarResizeHandle.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Localization/Localized.h"
#include "Models/DictionaryCategoryMeta.h"
#include "Models/DictionaryCategoryStore.h"
#include "Models/DictionaryWord.h"
#include "Models/ModelContext.h"
#include "Models/PersistenceError.h"
#include "Widgets/ContentUnavailableView.h"
#include "Widgets/EditableLabel.h"
#include "Widgets/IconPickerButton.h"
#include "Widgets/InlineTextField.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

namespace vantu {

namespace {

QLabel* plainLabel(const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

} // namespace

DictionaryView::DictionaryView(ModelContext& context, DictionaryViewModel::Neighbours syncMarks, QWidget* parent)
    : QWidget(parent),
      m_context(context),
      m_viewModel(new DictionaryViewModel(this)),
      m_sidebarWidth(storedSidebarWidth()),
      m_dragStartWidth(m_sidebarWidth)
{
    m_viewModel->setNeighbours(std::move(syncMarks));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(buildSplit(), 1);

    m_addWordShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), this);
    m_addWordShortcut->setContext(Qt::WindowShortcut);
    connect(m_addWordShortcut, &QShortcut::activated, this, &DictionaryView::showAddWordAlert);
    connect(m_addWordButton, &QAbstractButton::clicked, this, &DictionaryView::showAddWordAlert);
    connect(m_viewModel, &DictionaryViewModel::showAddAlertChanged, this, &DictionaryView::presentAddWordAlert);

    connect(m_searchField, &DictionarySearchField::textChanged, this, &DictionaryView::setSearchText);
    connect(m_sortMenu, &DictionarySortMenu::orderChosen, m_viewModel, &DictionaryViewModel::setSortOrder);
    connect(m_viewModel, &DictionaryViewModel::sortOrderChanged, this, [this] {
        m_sortMenu->setOrder(m_viewModel->sortOrder());
        Q_EMIT filteredWordsChanged();
    });
    connect(m_viewModel, &DictionaryViewModel::filterCategoryChanged, this, &DictionaryView::filteredWordsChanged);

    m_syncMarks = m_viewModel->neighbours();
    m_newCategoryIcon = DictionaryCategoryStore::fallbackIcon();
    connect(this, &DictionaryView::wordsChanged, this, &DictionaryView::scheduleSidebarRebuild);
    connect(this, &DictionaryView::filteredWordsChanged, this, &DictionaryView::scheduleSidebarRebuild);
    connect(this, &DictionaryView::filteredWordsChanged, this, &DictionaryView::scheduleContentRebuild);
    connect(m_viewModel, &DictionaryViewModel::categoriesChanged, this, [this] {
        scheduleSidebarRebuild();
        scheduleContentRebuild();
    });
    connect(m_viewModel, &DictionaryViewModel::editingCategoryChanged, this, [this] {
        scheduleSidebarRebuild();
        scheduleContentRebuild();
    });
    m_scrollArea->viewport()->installEventFilter(this);

    connect(&m_context, &ModelContext::changed, this, &DictionaryView::reloadWords);
    NotificationCenter::defaultCenter().addObserver(NotificationNames::syncDidComplete, this,
                                                    [this](const Notification&) { refreshCategories(); });
    NotificationCenter::defaultCenter().addObserver(NotificationNames::authStateDidChange, this,
                                                    [this](const Notification&) { refreshCategories(); });
    connect(&UserDefaults::standard(), &UserDefaults::changed, this, [this](const QString& key) {
        if (key == SettingsKeys::speechLanguage.key())
            retranslate();
    });

    reloadWords();
    updateLook();
    retranslate();
}

DictionaryView::~DictionaryView()
{
    // Once this body has run, closing the window or deleting the children moves the keyboard
    // focus, and a field losing it asks its dismissal and commit callbacks, which reach into this
    // half-destroyed view. An edit still open when the screen goes away ends uncommitted.
    for (InlineTextField* field : findChildren<InlineTextField*>()) {
        field->setOnCommit({});
        field->setSuppressDismiss({});
    }
}

QWidget* DictionaryView::buildHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(headerMargin, headerMargin, headerMargin, headerBottom);
    row->setSpacing(8);

    auto* titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(2);
    m_title = plainLabel(Theme::font(font(), titlePixelSize, QFont::DemiBold), header);
    m_subtitle = plainLabel(Theme::font(font(), subtitlePixelSize), header);
    titleBlock->addWidget(m_title);
    titleBlock->addWidget(m_subtitle);
    row->addLayout(titleBlock);
    row->addStretch(1);

    m_searchField = new DictionarySearchField(header);
    m_searchField->setMinimumWidth(DictionarySearchField::maximumWidth);
    m_sortMenu = new DictionarySortMenu(header);
    m_sortMenu->setOrder(m_viewModel->sortOrder());
    m_addWordButton = new AddWordButton(header);
    row->addWidget(m_searchField, 0, Qt::AlignVCenter);
    row->addWidget(m_sortMenu, 0, Qt::AlignVCenter);
    row->addWidget(m_addWordButton, 0, Qt::AlignVCenter);
    return header;
}

QWidget* DictionaryView::buildSplit()
{
    auto* split = new QWidget(this);
    auto* row = new QHBoxLayout(split);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_sidebarColumn = new QWidget(split);
    m_sidebarLayout = new QVBoxLayout(m_sidebarColumn);
    m_sidebarLayout->setContentsMargins(sidebarMargin, sidebarMargin, sidebarMargin, sidebarMargin);
    m_sidebarLayout->setSpacing(sidebarSpacing);
    m_sidebarLayout->addStretch(1);
    row->addWidget(m_sidebarColumn);
    applySidebarWidth();

    m_resizeHandle = new SidebarResizeHandle(split);
    m_resizeHandle->setOnDragStart([this] { m_dragStartWidth = m_sidebarWidth; });
    m_resizeHandle->setOnDrag([this](double translation) { resizeSidebar(translation); });
    row->addWidget(m_resizeHandle);

    m_scrollArea = new QScrollArea(split);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    m_contentArea = new QWidget;
    m_contentArea->setAutoFillBackground(false);
    m_contentLayout = new QVBoxLayout(m_contentArea);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    // The grid places its cards itself: only the rows near the view have cards.
    m_gridHost = new QWidget(m_contentArea);
    m_gridHost->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_gridHost->hide();
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_contentState == ContentState::grid)
            layoutGrid();
    });
    m_scrollArea->setWidget(m_contentArea);
    row->addWidget(m_scrollArea, 1);
    return split;
}

// MARK: - Words

void DictionaryView::reloadWords()
{
    FetchDescriptor descriptor;
    descriptor.sortBy = {SortDescriptor::forward(QStringLiteral("createdAt"))};
    try {
        m_words = m_context.fetch<DictionaryWord>(descriptor);
    } catch (const PersistenceError&) {
        // A failed fetch shows no words; the next change fetches again.
        m_words.clear();
    }
    Q_EMIT wordsChanged();
    Q_EMIT filteredWordsChanged();
}

void DictionaryView::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    m_searchField->setText(text);
    Q_EMIT filteredWordsChanged();
}

void DictionaryView::setDroppedWordIDs(const QSet<PersistentIdentifier>& ids)
{
    if (ids == m_droppedWordIDs)
        return;
    m_droppedWordIDs = ids;
    Q_EMIT filteredWordsChanged();
}

DictionaryViewModel::Words DictionaryView::filteredWords() const
{
    return DictionaryViewModel::filteredWords(m_words, m_searchText, m_droppedWordIDs, m_viewModel->filterCategory(),
                                              m_viewModel->sortOrder());
}

void DictionaryView::refreshCategories()
{
    m_viewModel->refreshCategories(m_context);
}

void DictionaryView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each appearance in the window, not a window coming back from being minimised.
    if (!event->spontaneous())
        refreshCategories();
}

// MARK: - Sidebar width

double DictionaryView::storedSidebarWidth()
{
    const UserDefaults& defaults = UserDefaults::standard();
    if (!SettingsKeys::dictionarySidebarWidth.hasValue(defaults))
        return defaultSidebarWidth;
    const double stored = SettingsKeys::dictionarySidebarWidth.value(defaults);
    // Not a width at all: as if none were stored.
    return std::isfinite(stored) ? stored : defaultSidebarWidth;
}

void DictionaryView::resizeSidebar(double translation)
{
    const double width = std::min(std::max(m_dragStartWidth + translation, minSidebarWidth), maxSidebarWidth);
    m_sidebarWidth = width;
    SettingsKeys::dictionarySidebarWidth.set(UserDefaults::standard(), width);
    applySidebarWidth();
}

void DictionaryView::applySidebarWidth()
{
    // A negative stored width shows no sidebar rather than a broken layout.
    m_sidebarColumn->setFixedWidth(std::max(0, int(std::lround(m_sidebarWidth))));
}

// MARK: - Adding a word

QString DictionaryView::addWordAlertTitle() const
{
    QString title = localized("新增單字");
    const std::optional<QString> selection = m_viewModel->filterCategory();
    if (selection && !selection->isEmpty())
        title += QStringLiteral(" \u203A ") + DictionaryCategoryStore::displayName(*selection);
    return title;
}

void DictionaryView::showAddWordAlert()
{
    m_viewModel->setShowAddAlert(true);
}

void DictionaryView::submitNewWord()
{
    const std::optional<QString> selection = m_viewModel->filterCategory();
    if (selection && !selection->isEmpty())
        m_viewModel->setNewWordCategory(selection);
    m_viewModel->addWord(m_context);
}

void DictionaryView::cancelNewWord()
{
    m_viewModel->setNewWord(QString());
}

AddWordDialog* DictionaryView::addWordAlert() const
{
    return m_alert;
}

void DictionaryView::presentAddWordAlert()
{
    if (!m_viewModel->showAddAlert() || m_alert != nullptr)
        return;
    auto* alert = new AddWordDialog(addWordAlertTitle(), m_viewModel->newWord(), this);
    m_alert = alert;
    connect(alert, &AddWordDialog::textEdited, m_viewModel, &DictionaryViewModel::setNewWord);
    connect(alert, &QDialog::finished, this, [this, alert](int result) {
        if (result == QDialog::Accepted)
            submitNewWord();
        else
            cancelNewWord();
        alert->deleteLater();
        m_alert = nullptr;
        m_viewModel->setShowAddAlert(false);
    });
    alert->open();
}

// MARK: - Texts

QString DictionaryView::titleText() const
{
    return m_title->text();
}

QString DictionaryView::subtitleText() const
{
    return m_subtitle->text();
}

void DictionaryView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateLook();
}

void DictionaryView::updateLook()
{
    QPalette colours = m_subtitle->palette();
    colours.setColor(QPalette::WindowText, Theme::tertiary(palette()));
    m_subtitle->setPalette(colours);
}

void DictionaryView::retranslate()
{
    m_title->setText(localized("自訂詞彙"));
    m_subtitle->setText(localized("加入專有名詞並分類，提升語音辨識準確度"));
    m_searchField->retranslate();
    m_sortMenu->retranslate();
    m_addWordButton->retranslate();
}


// MARK: - Counts

int DictionaryView::allCount() const
{
    return int(m_words.size());
}

int DictionaryView::uncategorizedCount() const
{
    int n = 0;
    for (const auto& word : m_words) {
        const std::optional<QString> category = word->category();
        if (!category || category->isEmpty())
            ++n;
    }
    return n;
}

int DictionaryView::count(const QString& category) const
{
    int n = 0;
    for (const auto& word : m_words) {
        if (word->category() == category)
            ++n;
    }
    return n;
}

void DictionaryView::markCategoryDirty(const QString& name)
{
    if (m_syncMarks.markCategoryDirty)
        m_syncMarks.markCategoryDirty(name);
}

// MARK: - Selection and rename

void DictionaryView::commitAndSelect(const std::function<void()>& change)
{
    // An inline field that loses the focus writes its text at once; its own commit comes later
    // and then finds nothing pending.
    if (QWidget* focus = QApplication::focusWidget(); focus != nullptr && focus->window() == window())
        focus->clearFocus();
    commitCategoryRename();
    change();
}

void DictionaryView::selectAll()
{
    m_viewModel->setFilterCategory(std::nullopt);
}

void DictionaryView::selectUncategorized()
{
    m_viewModel->setFilterCategory(QString());
}

void DictionaryView::selectCategory(const QString& category)
{
    commitAndSelect([this, category] { m_viewModel->setFilterCategory(category); });
}

void DictionaryView::startCategoryRename(const QString& category, EditSource source)
{
    commitCategoryRename();
    m_editSource = source;
    m_viewModel->setEditCategoryText(category);
    m_viewModel->setEditingCategory(category);
}

void DictionaryView::commitCategoryRename()
{
    const std::optional<QString> editing = m_viewModel->editingCategory();
    if (!editing)
        return;
    m_viewModel->renameCategory(*editing, m_viewModel->editCategoryText(), m_context);
    m_editSource.reset();
    m_viewModel->setEditingCategory(std::nullopt);
}

void DictionaryView::changeSidebarIcon(const QString& icon, const QString& category)
{
    DictionaryCategoryStore::setIcon(icon, category, m_context);
    markCategoryDirty(category);
    scheduleSidebarRebuild();
    scheduleContentRebuild();
}

void DictionaryView::deleteSidebarCategory(const QString& category)
{
    m_viewModel->deleteCategory(category, m_context);
}

QHash<QString, std::shared_ptr<DictionaryWord>> DictionaryView::wordsByText() const
{
    QHash<QString, std::shared_ptr<DictionaryWord>> byText;
    for (const auto& word : m_words)
        if (!byText.contains(word->word()))
            byText.insert(word->word(), word);
    return byText;
}

void DictionaryView::dropWords(const QStringList& texts, const std::optional<QString>& category)
{
    const bool hasSelection = m_viewModel->filterCategory().has_value();
    // Built once: moving a word changes its category, never its text.
    const auto byText = wordsByText();
    for (const QString& text : texts) {
        const auto found = byText.constFind(text);
        if (found == byText.constEnd())
            continue;
        if (hasSelection) {
            QSet<PersistentIdentifier> hidden = m_droppedWordIDs;
            hidden.insert((*found)->persistentModelID());
            setDroppedWordIDs(hidden);
        }
        m_viewModel->assignCategory(*found, category);
    }
    if (hasSelection)
        Clock::shared().singleShot(droppedWordsDelay, this, [this] { clearDroppedWordIDs(); });
}

void DictionaryView::clearDroppedWordIDs()
{
    setDroppedWordIDs({});
}

// MARK: - New category

void DictionaryView::beginAddingCategory()
{
    if (m_isAddingCategory)
        return;
    m_isAddingCategory = true;
    scheduleSidebarRebuild();
}

void DictionaryView::setNewCategoryIcon(const QString& icon)
{
    m_newCategoryIcon = icon;
    if (m_newCategoryIconButton)
        m_newCategoryIconButton->setCurrentIcon(icon);
}

void DictionaryView::reviveCategoryRow(const QString& name)
{
    try {
        for (const auto& row : m_context.fetch<DictionaryCategoryMeta>()) {
            if (row->name() != name)
                continue;
            if (row->isDeleted()) {
                row->setIsDeleted(false);
                row->setUpdatedAt(Clock::shared().now());
                m_context.save();
            }
            return;
        }
    } catch (const PersistenceError&) {
        // A failed fetch finds nothing; a failed save leaves the change pending for the next one.
    }
}

void DictionaryView::commitNewCategory()
{
    const QString name = TypedText::trimmed(m_newCategoryName);
    if (!name.isEmpty() && !m_viewModel->categories().contains(name)) {
        QStringList names = m_viewModel->categories();
        names.append(name);
        m_viewModel->setCategories(names);
        DictionaryCategoryStore::setIcon(m_newCategoryIcon, name, m_context);
        // A name deleted before keeps its tombstone row, which setIcon leaves a tombstone; the
        // next rebuild of the list would then drop the category, words and all. Made anew, it is
        // live again (and sync carries that, as the name is reported below).
        reviveCategoryRow(name);
        markCategoryDirty(name);
    }
    m_newCategoryName.clear();
    m_newCategoryIcon = DictionaryCategoryStore::fallbackIcon();
    m_isAddingCategory = false;
    scheduleSidebarRebuild();
}

// MARK: - Sidebar

CategorySidebarItem* DictionaryView::sidebarRow(const QString& category) const
{
    for (CategorySidebarItem* row : sidebarRows()) {
        if (row->cat() == category)
            return row;
    }
    return nullptr;
}

QList<CategorySidebarItem*> DictionaryView::sidebarRows() const
{
    QList<CategorySidebarItem*> rows;
    for (QWidget* item : m_sidebarItems) {
        if (auto* row = qobject_cast<CategorySidebarItem*>(item))
            rows.append(row);
    }
    return rows;
}

void DictionaryView::scheduleSidebarRebuild()
{
    // Rows call back from inside their own event handlers: they are replaced on a later turn.
    if (m_sidebarRebuildPending)
        return;
    m_sidebarRebuildPending = true;
    QMetaObject::invokeMethod(this, [this] { rebuildSidebar(); }, Qt::QueuedConnection);
}

namespace {

QFrame* sidebarDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(13);
    line->setContentsMargins(0, 6, 0, 6);
    QPalette colours = line->palette();
    colours.setColor(QPalette::WindowText, Theme::withOpacity(Theme::primary(parent->palette()), 0.1));
    line->setPalette(colours);
    return line;
}

// The new-category editor's ground: primary at 0.04 in a rounded rectangle. Painted rather than
// styled, so that the inline field inside keeps its own clear look.
class RoundedPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::withOpacity(Theme::primary(palette()), 0.04));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

} // namespace

void DictionaryView::rebuildSidebar()
{
    m_sidebarRebuildPending = false;
    ++m_sidebarGeneration;
    for (QWidget* item : std::as_const(m_sidebarItems)) {
        m_sidebarLayout->removeWidget(item);
        item->hide();
        item->deleteLater();
    }
    m_sidebarItems.clear();

    QWidget* column = m_sidebarColumn;
    const std::optional<QString> selection = m_viewModel->filterCategory();
    // Shown at once: a layout would show them only on the next turn.
    auto add = [&](QWidget* item) {
        m_sidebarLayout->insertWidget(int(m_sidebarItems.size()), item);
        m_sidebarItems.append(item);
        item->show();
    };

    m_allTab = new CategoryTabItem(QStringLiteral("tray.full"), localized("全部"), allCount(), !selection,
                                   [this] { commitAndSelect([this] { selectAll(); }); }, {}, column);
    add(m_allTab);
    add(sidebarDivider(column));

    const std::optional<QString> editing = m_viewModel->editingCategory();
    for (const QString& category : m_viewModel->categories()) {
        CategorySidebarItem::Actions actions;
        actions.onIconChange = [this, category](const QString& icon) { changeSidebarIcon(icon, category); };
        actions.onTap = [this, category] { selectCategory(category); };
        // A field replaced or hidden commits a turn later; by then another rename may be
        // pending, which is not this row's to end, or the row may have been built again (a sync
        // rebuilt the list) with a new field that carries on with the same rename.
        actions.onCommitEdit = [this, category, generation = m_sidebarGeneration] {
            if (generation == m_sidebarGeneration && m_viewModel->editingCategory() == category
                && m_editSource == EditSource::sidebar)
                commitCategoryRename();
        };
        actions.onStartEdit = [this, category] { startCategoryRename(category, EditSource::sidebar); };
        actions.onDelete = [this, category] { deleteSidebarCategory(category); };
        actions.onDrop = [this, category](const QStringList& texts) { dropWords(texts, category); };
        const bool isEditing = editing == category && m_editSource == EditSource::sidebar;
        auto* row = new CategorySidebarItem(category, DictionaryCategoryStore::icon(category, m_context),
                                            count(category), selection == category, isEditing, actions, column);
        if (isEditing)
            row->setEditText(m_viewModel->editCategoryText());
        row->setIconPopoverOpen(m_iconPopoverOpen);
        connect(row, &CategorySidebarItem::editTextChanged, m_viewModel, &DictionaryViewModel::setEditCategoryText);
        connect(row, &CategorySidebarItem::iconPopoverOpenChanged, this, [this](bool open) { m_iconPopoverOpen = open; });
        add(row);
    }
    add(sidebarDivider(column));

    m_uncategorizedTab = new CategoryTabItem(
        QStringLiteral("tray"), localized("未分類"), uncategorizedCount(), selection && selection->isEmpty(),
        [this] { commitAndSelect([this] { selectUncategorized(); }); },
        [this](const QStringList& texts) { dropWords(texts, std::nullopt); }, column);
    add(m_uncategorizedTab);
    add(sidebarDivider(column));

    const QColor panel = Theme::withOpacity(Theme::primary(palette()), 0.04);
    const QString panelStyle = QStringLiteral("background: %1; border-radius: 6px;").arg(Theme::styleSheetColor(panel));
    if (m_isAddingCategory) {
        auto* editor = new RoundedPanel(column);
        auto* row = new QHBoxLayout(editor);
        row->setContentsMargins(10, 6, 10, 6);
        row->setSpacing(6);
        auto* picker = new IconPickerButton(m_newCategoryIcon, editor);
        picker->setArrowEdge(Qt::TopEdge);
        picker->setOnSelect([this](const QString& icon) { setNewCategoryIcon(icon); });
        connect(picker, &IconPickerButton::popoverOpenChanged, this,
                [this](bool open) { m_newCategoryIconPopoverOpen = open; });
        auto* field = new InlineTextField(m_newCategoryName, editor);
        field->setFont(Theme::font(font(), 12));
        field->setSuppressDismiss([this] { return m_newCategoryIconPopoverOpen; });
        connect(field, &QLineEdit::textEdited, this, [this](const QString& text) { m_newCategoryName = text; });
        // An editor built again while open (the list changed under it) keeps the typed text in
        // its new field; the old field's late commit must not close it.
        field->setOnCommit([this, field, generation = m_sidebarGeneration] {
            if (generation != m_sidebarGeneration || !m_isAddingCategory)
                return;
            m_newCategoryName = field->text();
            commitNewCategory();
        });
        row->addWidget(picker);
        row->addWidget(field, 1);
        m_newCategoryEditor = editor;
        m_newCategoryField = field;
        m_newCategoryIconButton = picker;
        add(editor);
    } else {
        m_newCategoryEditor = nullptr;
        m_newCategoryField = nullptr;
        m_newCategoryIconButton = nullptr;
    }

    auto* addButton = new QPushButton(column);
    addButton->setObjectName(QStringLiteral("addCategoryButton"));
    addButton->setFlat(true);
    addButton->setCursor(Qt::PointingHandCursor);
    addButton->setText(localized("新增分類"));
    addButton->setIcon(SymbolProvider::icon(QStringLiteral("plus"), 11, Theme::secondary(palette())));
    addButton->setIconSize(QSize(11, 11));
    addButton->setFont(Theme::font(font(), 12));
    addButton->setStyleSheet(QStringLiteral("QPushButton#addCategoryButton { %1 padding: 7px 0; color: %2; }")
                                 .arg(panelStyle, Theme::styleSheetColor(Theme::secondary(palette()))));
    connect(addButton, &QPushButton::clicked, this, &DictionaryView::beginAddingCategory);
    m_addCategoryButton = addButton;
    add(addButton);
}

// MARK: - Content

bool DictionaryView::isCategorySelected() const
{
    const std::optional<QString> selection = m_viewModel->filterCategory();
    return selection && !selection->isEmpty();
}

bool DictionaryView::isEditingInHeader() const
{
    return isCategorySelected() && m_viewModel->editingCategory() == m_viewModel->filterCategory()
        && m_editSource == EditSource::contentHeader;
}

QString DictionaryView::headerTitle() const
{
    const std::optional<QString> selection = m_viewModel->filterCategory();
    if (!selection)
        return localized("全部");
    if (selection->isEmpty())
        return localized("未分類");
    return DictionaryCategoryStore::displayName(*selection);
}

QString DictionaryView::headerIcon() const
{
    const std::optional<QString> selection = m_viewModel->filterCategory();
    if (!selection)
        return QStringLiteral("tray.full");
    if (selection->isEmpty())
        return QStringLiteral("tray");
    return DictionaryCategoryStore::icon(selection, m_context);
}

void DictionaryView::changeHeaderIcon(const QString& icon)
{
    const std::optional<QString> selection = m_viewModel->filterCategory();
    if (!selection)
        return;
    DictionaryCategoryStore::setIcon(icon, *selection, m_context);
    markCategoryDirty(*selection);
    scheduleSidebarRebuild();
    scheduleContentRebuild();
}

void DictionaryView::startHeaderRename()
{
    const std::optional<QString> selection = m_viewModel->filterCategory();
    if (!selection)
        return;
    startCategoryRename(*selection, EditSource::contentHeader);
}

QList<WordCardView*> DictionaryView::wordCards() const
{
    QList<WordCardView*> cards;
    if (m_contentState != ContentState::grid)
        return cards;
    for (const PersistentIdentifier& id : m_cardOrder) {
        if (WordCardView* card = m_cards.value(id))
            cards.append(card);
    }
    return cards;
}

WordCardView* DictionaryView::wordCard(const QString& text) const
{
    for (WordCardView* card : wordCards()) {
        if (card->word() == text)
            return card;
    }
    return nullptr;
}

void DictionaryView::scheduleContentRebuild()
{
    // Cards call back from inside their own event handlers: they are replaced on a later turn.
    if (m_contentRebuildPending)
        return;
    m_contentRebuildPending = true;
    QMetaObject::invokeMethod(this, [this] { rebuildContent(); }, Qt::QueuedConnection);
}

int DictionaryView::visibleHeight() const
{
    return m_scrollArea->viewport()->height();
}

QWidget* DictionaryView::buildContentHeader(QWidget* parent, int count)
{
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const QFont titleFont = Theme::font(font(), 15, QFont::DemiBold);
    m_headerLabel = nullptr;
    m_searchTitle = nullptr;
    m_countBadge = nullptr;
    if (m_searchText.isEmpty()) {
        auto* label = new EditableLabel(header);
        label->setFont(titleFont);
        label->setText(headerTitle());
        label->setIcon(headerIcon());
        label->setIconArrowEdge(Qt::TopEdge);
        label->setTapToEdit(isCategorySelected());
        label->setIconEditable(isCategorySelected());
        label->setEditText(m_viewModel->editCategoryText());
        label->setIconPopoverOpen(m_iconPopoverOpen);
        label->setEditing(isEditingInHeader());
        label->setOnIconChange([this](const QString& icon) { changeHeaderIcon(icon); });
        label->setOnStartEdit([this] { startHeaderRename(); });
        label->setOnCommitEdit([this, generation = m_contentGeneration] {
            if (generation == m_contentGeneration && isEditingInHeader())
                commitCategoryRename();
        });
        connect(label, &EditableLabel::editTextChanged, m_viewModel, &DictionaryViewModel::setEditCategoryText);
        connect(label, &EditableLabel::iconPopoverOpenChanged, this, [this](bool open) { m_iconPopoverOpen = open; });
        if (isEditingInHeader())
            label->setMaximumWidth(headerEditingMaxWidth);
        row->addWidget(label, 0, Qt::AlignLeft);
        m_headerLabel = label;
    } else {
        auto* symbol = new QLabel(header);
        symbol->setPixmap(SymbolProvider::pixmap(QStringLiteral("magnifyingglass"), 13, Theme::secondary(palette()),
                                                 devicePixelRatioF()));
        row->addWidget(symbol);
        auto* title = new QLabel(header);
        title->setTextFormat(Qt::PlainText);
        title->setFont(titleFont);
        title->setText(localized("搜尋「%1」").arg(m_searchText));
        row->addWidget(title);
        m_searchTitle = title;
    }
    if (!isEditingInHeader()) {
        auto* badge = new QLabel(header);
        badge->setObjectName(QStringLiteral("countBadge"));
        badge->setTextFormat(Qt::PlainText);
        badge->setFont(Theme::font(font(), 12));
        badge->setText(QString::number(count));
        badge->setStyleSheet(QStringLiteral("QLabel#countBadge { background: %1; color: %2; border-radius: 9px;"
                                            " padding: 2px 6px; }")
                                 .arg(Theme::styleSheetColor(Theme::withOpacity(Theme::primary(palette()), 0.06)),
                                      Theme::styleSheetColor(Theme::tertiary(palette()))));
        row->addWidget(badge);
        m_countBadge = badge;
    }
    row->addStretch(1);
    return header;
}

void DictionaryView::rebuildContent()
{
    m_contentRebuildPending = false;
    ++m_contentGeneration;
    // Everything but the grid of cards is made anew.
    while (QLayoutItem* item = m_contentLayout->takeAt(0)) {
        if (QWidget* widget = item->widget(); widget != nullptr && widget != m_gridHost) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_emptyState = nullptr;
    m_headerLabel = nullptr;
    m_searchTitle = nullptr;
    m_countBadge = nullptr;

    const DictionaryViewModel::Words shown = filteredWords();
    if (m_words.isEmpty()) {
        m_contentState = ContentState::firstUse;
        m_contentLayout->setContentsMargins(0, 0, 0, 0);
        m_contentLayout->setSpacing(0);
        auto* empty = new ContentUnavailableView(m_contentArea);
        empty->setSymbol(QStringLiteral("text.book.closed"));
        empty->setTitle(localized("讓語音辨識認得你的專屬詞彙"));
        empty->setDescription(localized("加入品牌名、人名、專業術語等，提升辨識準確度"));
        empty->setFixedHeight(int(visibleHeight() * 0.7));
        m_contentLayout->addStretch(1);
        m_contentLayout->addWidget(empty);
        m_contentLayout->addStretch(1);
        m_emptyState = empty;
    } else if (!shown.isEmpty()) {
        m_contentState = ContentState::grid;
        m_contentLayout->setContentsMargins(gridPadding, gridPadding, gridPadding, gridPadding);
        m_contentLayout->setSpacing(16);
        m_contentLayout->addWidget(buildContentHeader(m_contentArea, int(shown.size())));
        m_contentLayout->addWidget(m_gridHost);
        m_contentLayout->addStretch(1);
    } else {
        m_contentState = ContentState::emptyResult;
        m_contentLayout->setContentsMargins(0, 0, 0, 0);
        m_contentLayout->setSpacing(0);
        auto* stack = new QWidget(m_contentArea);
        auto* column = new QVBoxLayout(stack);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* headerRow = new QWidget(stack);
        auto* headerLayout = new QVBoxLayout(headerRow);
        headerLayout->setContentsMargins(gridPadding, gridPadding, gridPadding, gridPadding);
        headerLayout->addWidget(buildContentHeader(headerRow, 0));
        column->addWidget(headerRow);
        auto* empty = new ContentUnavailableView(stack);
        if (m_searchText.isEmpty()) {
            empty->setSymbol(QStringLiteral("tray"));
            empty->setTitle(localized("分類讓詞彙更好管理"));
            empty->setDescription(localized("拖曳詞彙到此分類，或新增時選擇分類"));
        } else {
            empty->setSymbol(QStringLiteral("magnifyingglass"));
            empty->setTitle(localized("找不到「%1」").arg(m_searchText));
            empty->setDescription(localized("嘗試其他關鍵字"));
        }
        column->addWidget(empty, 1);
        stack->setFixedHeight(int(visibleHeight() * 0.9));
        m_contentLayout->addWidget(stack);
        m_contentLayout->addStretch(1);
        m_emptyState = empty;
    }

    // Cards are kept by the word's identity, so that hover and rename survive a new order or
    // filter; one whose word, category or offered categories changed is made anew. Cards are
    // made only as their rows come into view (layoutGrid).
    QHash<PersistentIdentifier, WordCardView*> kept;
    m_gridWords.clear();
    m_cardOrder.clear();
    if (m_contentState == ContentState::grid) {
        m_gridWords = shown;
        for (const auto& word : shown) {
            const PersistentIdentifier id = word->persistentModelID();
            m_cardOrder.append(id);
            WordCardView* card = m_cards.take(id);
            if (card == nullptr)
                continue;
            if (card->word() != word->word() || card->category() != word->category()
                || card->categories() != m_viewModel->categories()) {
                card->hide();
                card->deleteLater();
                continue;
            }
            kept.insert(id, card);
        }
    }
    for (WordCardView* gone : std::as_const(m_cards)) {
        gone->hide();
        gone->deleteLater();
    }
    m_cards = kept;
    // Shown at once: a layout would show them only on the next turn.
    for (int index = 0; index < m_contentLayout->count(); ++index) {
        QWidget* widget = m_contentLayout->itemAt(index)->widget();
        if (widget != nullptr && widget != m_gridHost)
            widget->show();
    }
    m_gridHost->setVisible(m_contentState == ContentState::grid);
    layoutGrid();
}

WordCardView* DictionaryView::makeCard(const std::shared_ptr<DictionaryWord>& word)
{
    auto* card = new WordCardView(m_context, word->word(), word->category(), m_viewModel->categories(), m_gridHost);
    const std::weak_ptr<DictionaryWord> weak = word;
    card->setOnRename([this, weak](const QString& text) {
        if (auto w = weak.lock())
            m_viewModel->renameWord(w, text);
    });
    card->setOnCategoryChange([this, weak](const std::optional<QString>& category) {
        if (auto w = weak.lock())
            m_viewModel->assignCategory(w, category);
    });
    card->setOnDelete([this, weak] {
        if (auto w = weak.lock())
            m_viewModel->deleteWord(w, m_context);
    });
    return card;
}

void DictionaryView::layoutGrid()
{
    const int count = int(m_cardOrder.size());
    const int available = std::max(0, m_scrollArea->viewport()->width() - 2 * gridPadding);
    // As many columns of at least 160 as fit, 10 apart, stretched to fill the row.
    m_gridColumns = std::max(1, (available + gridSpacing) / (gridMinimumColumnWidth + gridSpacing));
    const double columnWidth = std::max(0.0, double(available - (m_gridColumns - 1) * gridSpacing) / m_gridColumns);
    const int rows = (count + m_gridColumns - 1) / m_gridColumns;
    const int rowHeight = WordCardView::cardHeight;
    m_gridHost->setFixedHeight(rows > 0 ? rows * rowHeight + (rows - 1) * gridSpacing : 0);
    if (m_contentState != ContentState::grid)
        return;
    m_contentLayout->activate();

    // The rows in view, and one screenful either side, have their cards.
    const int viewportHeight = m_scrollArea->viewport()->height();
    const int top = m_scrollArea->verticalScrollBar()->value() - m_gridHost->y() - viewportHeight;
    const int bottom = top + 3 * viewportHeight;
    const int pitch = rowHeight + gridSpacing;
    const int firstRow = std::max(0, top / pitch);
    const int lastRow = std::min(rows - 1, std::max(0, bottom) / pitch);
    for (int index = 0; index < count; ++index) {
        const int row = index / m_gridColumns;
        const int column = index % m_gridColumns;
        const PersistentIdentifier& id = m_cardOrder.at(index);
        WordCardView* card = m_cards.value(id);
        if (card == nullptr) {
            if (row < firstRow || row > lastRow)
                continue;
            card = makeCard(m_gridWords.at(index));
            m_cards.insert(id, card);
        }
        const int x = int(std::lround(column * (columnWidth + gridSpacing)));
        const int right = int(std::lround(column * (columnWidth + gridSpacing) + columnWidth));
        card->setGeometry(x, row * pitch, right - x, rowHeight);
        card->show();
    }
}

bool DictionaryView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scrollArea->viewport() && event->type() == QEvent::Resize) {
        auto* resize = static_cast<QResizeEvent*>(event);
        if (resize->oldSize().height() != resize->size().height())
            scheduleContentRebuild();
        else if (m_contentState == ContentState::grid)
            layoutGrid();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vantu
