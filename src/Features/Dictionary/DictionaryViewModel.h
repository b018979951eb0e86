#pragma once

#include "Features/Dictionary/DictionarySortOrder.h"
#include "Models/PersistentIdentifier.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace vantu {

class DictionaryWord;
class ModelContext;

// The dictionary screen's shared state (the word being added, the category selection, the sort
// order, the category rename in progress, the list of category names) and every change the screen
// makes to words and categories. One per screen, on the GUI thread; nothing of it is stored.
//
// The selection (`filterCategory`) is none for all words, the empty string for the words without
// a category, any other value a category name.
//
// Each change is saved at once (a failed save is dropped and the change stays pending for the
// next one) and reported to sync by word text or category name. A change never gives a row the
// unique text or name of another row: a word renamed to the text of another word, or a category
// renamed to the name of another category's row, merges into that one.
class DictionaryViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString newWord READ newWord WRITE setNewWord NOTIFY newWordChanged)
    Q_PROPERTY(bool showAddAlert READ showAddAlert WRITE setShowAddAlert NOTIFY showAddAlertChanged)
    Q_PROPERTY(QString editCategoryText READ editCategoryText WRITE setEditCategoryText NOTIFY editCategoryTextChanged)
    Q_PROPERTY(QStringList categories READ categories WRITE setCategories NOTIFY categoriesChanged)
public:
    // What the screen reports to the sync manager. The application connects them where it makes
    // the screen; absent hooks are skipped.
    struct Neighbours {
        // A word text that is new or changed, or that is gone.
        std::function<void(const QString&)> markWordDirty;
        std::function<void(const QString&)> markWordDeleted;
        // A category name that is new or changed, or that is gone.
        std::function<void(const QString&)> markCategoryDirty;
        std::function<void(const QString&)> markCategoryDeleted;
    };

    using Words = QList<std::shared_ptr<DictionaryWord>>;

    explicit DictionaryViewModel(QObject* parent = nullptr);
    ~DictionaryViewModel() override;

    void setNeighbours(Neighbours neighbours) { m_neighbours = std::move(neighbours); }
    const Neighbours& neighbours() const { return m_neighbours; }

    QString newWord() const { return m_newWord; }
    void setNewWord(const QString& text);
    std::optional<QString> newWordCategory() const { return m_newWordCategory; }
    void setNewWordCategory(const std::optional<QString>& category);
    bool showAddAlert() const { return m_showAddAlert; }
    void setShowAddAlert(bool show);
    std::optional<QString> filterCategory() const { return m_filterCategory; }
    void setFilterCategory(const std::optional<QString>& category);
    DictionarySortOrder sortOrder() const { return m_sortOrder; }
    void setSortOrder(DictionarySortOrder order);
    std::optional<QString> editingCategory() const { return m_editingCategory; }
    void setEditingCategory(const std::optional<QString>& category);
    QString editCategoryText() const { return m_editCategoryText; }
    void setEditCategoryText(const QString& text);
    QStringList categories() const { return m_categories; }
    void setCategories(const QStringList& names);

    // The words to show, in display order, from the words oldest first: with a search text (any
    // non-empty text, spaces too) the words that contain it ignoring case, whatever the selection;
    // otherwise the words of the selection. Dropped words are left out everywhere. Then a stable
    // sort: by creation time, or by name ignoring case in the current locale (names equal but for
    // case keep their creation order in both name orders).
    static Words filteredWords(const Words& words, const QString& searchText,
                               const QSet<PersistentIdentifier>& droppedWordIDs,
                               const std::optional<QString>& filterCategory, DictionarySortOrder sortOrder);

    // The built-in categories in table order under the names the user gave them (deleted ones
    // left out), then, in code-point order, the other categories: those of the words and those
    // with a row of their own; each once, tombstoned names left out.
    void refreshCategories(ModelContext& context);

    // Adds the trimmed `newWord` in `newWordCategory`, then clears both. A blank text changes
    // nothing and stays in the prompt. A text that is already a word leaves one word with that
    // text, in the new category and created now.
    void addWord(ModelContext& context);
    // Moves the word to the category (none: no category); stamps it even when nothing changes.
    // Saves the word's context.
    void assignCategory(const std::shared_ptr<DictionaryWord>& word, const std::optional<QString>& category);
    // Gives the word the trimmed text; a blank or unchanged text changes nothing. When another
    // word holds the text, that word stays and takes this one's category, and this one goes.
    // Saves the word's context; the old text is reported gone, the new one changed.
    void renameWord(const std::shared_ptr<DictionaryWord>& word, const QString& text);
    void deleteWord(const std::shared_ptr<DictionaryWord>& word, ModelContext& context);
    // Leaves the category's words without a category and tombstones the category. The selection
    // stays where it is.
    void deleteCategory(const QString& name, ModelContext& context);
    // Gives the category the trimmed name (its words follow, the selection too); a blank or
    // unchanged name changes nothing. A built-in category keeps its place under the new name.
    // Onto the name of another category the two merge.
    void renameCategory(const QString& from, const QString& to, ModelContext& context);

Q_SIGNALS:
    void newWordChanged();
    void newWordCategoryChanged();
    void showAddAlertChanged();
    void filterCategoryChanged();
    void sortOrderChanged();
    void editingCategoryChanged();
    void editCategoryTextChanged();
    void categoriesChanged();

private:
    void report(const std::function<void(const QString&)>& hook, const QString& value) const;

    Neighbours m_neighbours;
    QString m_newWord;
    std::optional<QString> m_newWordCategory;
    bool m_showAddAlert = false;
    std::optional<QString> m_filterCategory;
    DictionarySortOrder m_sortOrder = DictionarySortOrder::nameAZ;
    std::optional<QString> m_editingCategory;
    QString m_editCategoryText;
    QStringList m_categories;
};

} // namespace vantu
