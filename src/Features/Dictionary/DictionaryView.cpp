#include "Features/Dictionary/DictionaryView.h"

#include "Features/Dictionary/AddWordButton.h"
#include "Features/Dictionary/AddWordDialog.h"
#include "Features/Dictionary/DictionarySearchField.h"
#include "Features/Dictionary/DictionarySortMenu.h"
#include "Features/Dictionary/SidebarResizeHandle.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Localization/Localized.h"
#include "Models/DictionaryCategoryStore.h"
#include "Models/DictionaryWord.h"
#include "Models/ModelContext.h"
#include "Models/PersistenceError.h"
#include "Widgets/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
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

DictionaryView::~DictionaryView() = default;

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

} // namespace vantu
