#pragma once

#include "Features/Dictionary/DictionaryViewModel.h"
#include "Features/Dictionary/CategoryTabItem.h"
#include "Models/PersistentIdentifier.h"
#include "Widgets/ContentUnavailableView.h"
#include "Widgets/EditableLabel.h"
#include "Widgets/IconPickerButton.h"
#include "Widgets/InlineTextField.h"

#include <QAbstractButton>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QSet>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QScrollArea;
class QShortcut;
class QVBoxLayout;

namespace vantu {

class AddWordButton;
class AddWordDialog;
class CategorySidebarItem;
class DictionaryWord;
class WordCardView;
class DictionarySearchField;
class DictionarySortMenu;
class ModelContext;
class SidebarResizeHandle;

// The dictionary screen: a header row (title and subtitle, the search field, the sort menu, the
// add-word button) over the category sidebar, its resize divider and the scrolling word area.
//
// Made anew each time the dictionary tab is chosen, over the store's main context; it owns its
// DictionaryViewModel, whose edits go to sync through the given marks. It keeps a live list of
// every word (oldest first, fetched again whenever the context changes) and works out the words
// to show from it (filteredWords). It rebuilds the category list whenever it is shown and on
// "syncDidComplete" and "authStateDidChange".
//
// Ctrl+D and the add-word button open the add-word prompt; a word added while a category is
// selected lands in it. The sidebar is as wide as the user last dragged it ("dictionarySidebarWidth",
// 170 when none is stored), kept within 140…240 by dragging. Texts follow the interface language.
// GUI thread.
class DictionaryView : public QWidget {
    Q_OBJECT
public:
    static constexpr double defaultSidebarWidth = 170;
    static constexpr double minSidebarWidth = 140;
    static constexpr double maxSidebarWidth = 240;
    static constexpr int headerMargin = 24;
    static constexpr int headerBottom = 16;
    static constexpr int sidebarMargin = 10;
    static constexpr int sidebarSpacing = 2;
    static constexpr int titlePixelSize = 15;
    static constexpr int subtitlePixelSize = 12;
    static constexpr int gridMinimumColumnWidth = 160;
    static constexpr int gridSpacing = 10;
    static constexpr int gridPadding = 20;
    static constexpr int headerEditingMaxWidth = 200;
    static constexpr std::chrono::milliseconds droppedWordsDelay{500};

    explicit DictionaryView(ModelContext& context, DictionaryViewModel::Neighbours syncMarks = {},
                            QWidget* parent = nullptr);
    ~DictionaryView() override;

    DictionaryViewModel& viewModel() const { return *m_viewModel; }
    ModelContext& modelContext() const { return m_context; }

    // Every word, oldest first, as the store has them now.
    const DictionaryViewModel::Words& words() const { return m_words; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    QSet<PersistentIdentifier> droppedWordIDs() const { return m_droppedWordIDs; }
    void setDroppedWordIDs(const QSet<PersistentIdentifier>& ids);
    // The words to show, in display order (see DictionaryViewModel::filteredWords).
    DictionaryViewModel::Words filteredWords() const;

    // The sidebar's width: the stored one, 170 when none is stored or it is not a finite number.
    // A stored width outside 140…240 is used as it is until the next drag.
    double sidebarWidth() const { return m_sidebarWidth; }
    static double storedSidebarWidth();
    // A drag of the divider that has moved the pointer `translation` pixels since its press: the
    // width at the press plus that, kept within 140…240, stored at once.
    void resizeSidebar(double translation);

    // "新增單字", followed by " › " and the display name of the selected category when a category
    // (not all words, not the uncategorised ones) is selected.
    QString addWordAlertTitle() const;
    // Opens the add-word prompt (the view model's showAddAlert).
    void showAddWordAlert();
    // "新增": a word added while a category is selected lands in it.
    void submitNewWord();
    // "取消": the prompt starts empty next time.
    void cancelNewWord();

    // The parts, for the sidebar and grid, tests and screenshots.
    DictionarySearchField* searchField() const { return m_searchField; }
    DictionarySortMenu* sortMenu() const { return m_sortMenu; }
    AddWordButton* addWordButton() const { return m_addWordButton; }
    // The open prompt, if any.
    AddWordDialog* addWordAlert() const;
    SidebarResizeHandle* sidebarResizeHandle() const { return m_resizeHandle; }
    QWidget* sidebarColumn() const { return m_sidebarColumn; }
    QVBoxLayout* sidebarLayout() const { return m_sidebarLayout; }
    QScrollArea* contentScrollArea() const { return m_scrollArea; }
    QWidget* contentArea() const { return m_contentArea; }
    QString titleText() const;
    QString subtitleText() const;

    // MARK: Sidebar
    // Where a category rename in progress was started.
    enum class EditSource { sidebar, contentHeader };
    std::optional<EditSource> editSource() const { return m_editSource; }

    // Numbers of words: all, without a category (none or ""), in the category (exact name).
    int allCount() const;
    int uncategorizedCount() const;
    int count(const QString& category) const;

    // Ends any text editing in the window (its field commits), commits a pending rename, then
    // applies the selection change.
    void commitAndSelect(const std::function<void()>& change);
    void selectAll();
    void selectUncategorized();
    void selectCategory(const QString& category);
    // Commits any rename in progress, then renames `category` where `source` says.
    void startCategoryRename(const QString& category, EditSource source);
    // Gives the category being renamed the edited name (a blank or unchanged one changes nothing).
    void commitCategoryRename();
    void changeSidebarIcon(const QString& icon, const QString& category);
    // Deletes at once: its words go without a category.
    void deleteSidebarCategory(const QString& category);
    // Moves the words of these texts to the category (none: no category); other texts are
    // ignored. With a selection other than all words the moved words leave the grid for 0.5 s.
    void dropWords(const QStringList& texts, const std::optional<QString>& category);
    void clearDroppedWordIDs();
    // Every word by its text; of two words with one text, the older one.
    QHash<QString, std::shared_ptr<DictionaryWord>> wordsByText() const;

    bool isAddingCategory() const { return m_isAddingCategory; }
    QString newCategoryName() const { return m_newCategoryName; }
    void setNewCategoryName(const QString& name) { m_newCategoryName = name; }
    QString newCategoryIcon() const { return m_newCategoryIcon; }
    void beginAddingCategory();
    void setNewCategoryIcon(const QString& icon);
    // Adds the trimmed name as the last category with the chosen symbol, unless it is blank or
    // listed already; closes the editor either way.
    void commitNewCategory();

    // The sidebar's items as shown now (built again on a later turn after a change).
    CategoryTabItem* allTab() const { return m_allTab; }
    CategoryTabItem* uncategorizedTab() const { return m_uncategorizedTab; }
    CategorySidebarItem* sidebarRow(const QString& category) const;
    QList<CategorySidebarItem*> sidebarRows() const;
    QWidget* newCategoryEditor() const { return m_newCategoryEditor; }
    InlineTextField* newCategoryField() const { return m_newCategoryField; }
    IconPickerButton* newCategoryIconButton() const { return m_newCategoryIconButton; }
    QAbstractButton* addCategoryButton() const { return m_addCategoryButton; }

    // MARK: Content
    enum class ContentState { firstUse, grid, emptyResult };
    ContentState contentState() const { return m_contentState; }
    bool isCategorySelected() const;
    bool isEditingInHeader() const;
    QString headerTitle() const;
    QString headerIcon() const;
    void changeHeaderIcon(const QString& icon);
    void startHeaderRename();

    // The content header's parts (absent in the first-use state).
    EditableLabel* headerLabel() const { return m_headerLabel; }
    QLabel* searchTitleLabel() const { return m_searchTitle; }
    QLabel* countBadge() const { return m_countBadge; }
    ContentUnavailableView* emptyStateView() const { return m_emptyState; }
    // The cards made so far (those near the view), in display order; the number of words the
    // grid holds; its number of columns.
    QList<WordCardView*> wordCards() const;
    int gridWordCount() const { return int(m_cardOrder.size()); }
    WordCardView* wordCard(const QString& text) const;
    int gridColumns() const { return m_gridColumns; }
    // A change waits for the sidebar or the content to be built again on the next turn.
    bool isRebuildPending() const { return m_sidebarRebuildPending || m_contentRebuildPending; }

Q_SIGNALS:
    // The live word list was fetched again.
    void wordsChanged();
    // Something filteredWords reads changed: the words, the search, the hidden words, the
    // selection or the sort order.
    void filteredWordsChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleSidebarRebuild();
    void rebuildSidebar();
    void scheduleContentRebuild();
    void rebuildContent();
    QWidget* buildContentHeader(QWidget* parent, int count);
    void layoutGrid();
    WordCardView* makeCard(const std::shared_ptr<DictionaryWord>& word);
    void markCategoryDirty(const QString& name);
    void reviveCategoryRow(const QString& name);
    int visibleHeight() const;

    QWidget* buildHeader();
    QWidget* buildSplit();
    void reloadWords();
    void refreshCategories();
    void applySidebarWidth();
    void presentAddWordAlert();
    void updateLook();
    void retranslate();

    ModelContext& m_context;
    DictionaryViewModel* m_viewModel;
    DictionaryViewModel::Words m_words;
    QString m_searchText;
    QSet<PersistentIdentifier> m_droppedWordIDs;
    std::optional<EditSource> m_editSource;
    double m_sidebarWidth;
    double m_dragStartWidth;

    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    DictionarySearchField* m_searchField = nullptr;
    DictionarySortMenu* m_sortMenu = nullptr;
    AddWordButton* m_addWordButton = nullptr;
    QWidget* m_sidebarColumn = nullptr;
    QVBoxLayout* m_sidebarLayout = nullptr;
    SidebarResizeHandle* m_resizeHandle = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_contentArea = nullptr;
    QShortcut* m_addWordShortcut = nullptr;
    QPointer<AddWordDialog> m_alert;

    DictionaryViewModel::Neighbours m_syncMarks;
    bool m_iconPopoverOpen = false;
    bool m_isAddingCategory = false;
    QString m_newCategoryName;
    QString m_newCategoryIcon;
    bool m_newCategoryIconPopoverOpen = false;
    bool m_sidebarRebuildPending = false;
    bool m_contentRebuildPending = false;
    // Raised by every rebuild: a field of an earlier build that commits late is not heard.
    int m_sidebarGeneration = 0;
    int m_contentGeneration = 0;
    QList<QWidget*> m_sidebarItems;
    QPointer<CategoryTabItem> m_allTab;
    QPointer<CategoryTabItem> m_uncategorizedTab;
    QPointer<QWidget> m_newCategoryEditor;
    QPointer<InlineTextField> m_newCategoryField;
    QPointer<IconPickerButton> m_newCategoryIconButton;
    QPointer<QAbstractButton> m_addCategoryButton;

    ContentState m_contentState = ContentState::firstUse;
    QVBoxLayout* m_contentLayout = nullptr;
    QWidget* m_contentPage = nullptr;
    QPointer<EditableLabel> m_headerLabel;
    QPointer<QLabel> m_searchTitle;
    QPointer<QLabel> m_countBadge;
    QPointer<ContentUnavailableView> m_emptyState;
    QWidget* m_gridHost = nullptr;
    // The words of the grid in display order; their cards, made as they come into view.
    DictionaryViewModel::Words m_gridWords;
    int m_gridColumns = 1;
    QHash<PersistentIdentifier, WordCardView*> m_cards;
    QList<PersistentIdentifier> m_cardOrder;
};

} // namespace vantu
