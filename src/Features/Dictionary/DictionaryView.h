#pragma once

#include "Features/Dictionary/DictionaryViewModel.h"
#include "Models/PersistentIdentifier.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;
class QShortcut;
class QVBoxLayout;

namespace vantu {

class AddWordButton;
class AddWordDialog;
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

Q_SIGNALS:
    // The live word list was fetched again.
    void wordsChanged();
    // Something filteredWords reads changed: the words, the search, the hidden words, the
    // selection or the sort order.
    void filteredWordsChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Where a category rename in progress was started.
    enum class EditSource { sidebar, contentHeader };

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
};

} // namespace vantu
