#pragma once

#include "Features/Modes/ModePreset.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>

namespace vantu {

class AppBinding;
class DictationMode;
class ModelContext;
class PersistentModel;
class SyncManager;
class URLBinding;

// Every change the user makes to a dictation mode or its bindings. The modes screen holds one and
// the mode sheet holds another; they share nothing but the store. Besides its four fields it keeps
// no state: operations work on the records through the context they are given, on the GUI thread.
//
// Each operation reports the touched modes to the sync manager by id, after its save where it
// saves. A failed save is dropped: the changes stay pending in the context and the marks are made
// as on success. Whatever the wire record of a mode carries (its fields and bindings) stamps its
// `updatedAt`, because other machines keep their own copy of a mode whose time is not newer. An
// operation given a mode or binding whose row has been deleted meanwhile (by a pull, a sign-out or
// another screen) changes, saves and marks nothing.
class ModesViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool showDeleteConfirmation READ showDeleteConfirmation WRITE setShowDeleteConfirmation
                   NOTIFY showDeleteConfirmationChanged)
    Q_PROPERTY(bool showAppPicker READ showAppPicker WRITE setShowAppPicker NOTIFY showAppPickerChanged)
    Q_PROPERTY(QString newURLPattern READ newURLPattern WRITE setNewURLPattern NOTIFY newURLPatternChanged)
public:
    using Modes = QList<std::shared_ptr<DictationMode>>;

    // Marks go to `sync`, which must outlive the model.
    explicit ModesViewModel(QObject* parent = nullptr);
    explicit ModesViewModel(SyncManager& sync, QObject* parent = nullptr);
    ~ModesViewModel() override;

    // The modes screen's search text.
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    // Whether the editor asks to confirm a deletion.
    bool showDeleteConfirmation() const { return m_showDeleteConfirmation; }
    void setShowDeleteConfirmation(bool show);
    // Whether the editor shows the application picker.
    bool showAppPicker() const { return m_showAppPicker; }
    void setShowAppPicker(bool show);
    // The text of the editor's host field; emptied once a pattern has been added.
    QString newURLPattern() const { return m_newURLPattern; }
    void setNewURLPattern(const QString& text);

    // A new mode from the template, after every other mode: the template's name in the interface
    // language of this moment (it does not follow later language changes), instructions, symbol,
    // output language and default bindings in the template's order. Saved and marked.
    QUuid createMode(ModePreset preset, ModelContext& context);
    // A new mode with this name and nothing else, after every other mode. Saved and marked.
    QUuid createCustomMode(const QString& name, ModelContext& context);
    // One past the largest `sortOrder` stored (0 without modes, or when the fetch fails); the
    // largest value stays the largest rather than wrapping round.
    static qint64 nextSortOrder(ModelContext& context);

    // Binds the application to the mode unless the mode already binds an identifier equal to it
    // after NFC normalisation (case counts); other modes may bind it too.
    void addAppBinding(const QString& bundleID, const QString& displayName, const std::shared_ptr<DictationMode>& mode,
                       ModelContext& context);
    // Binds the typed host pattern, trimmed of white space and line breaks and lower-cased, to the
    // mode, and empties `newURLPattern`. A blank text, or one the mode already binds, changes
    // nothing and leaves the typed text in the field. Nothing else is checked.
    void addURLPattern(const QString& typed, const std::shared_ptr<DictationMode>& mode, ModelContext& context);
    // The editor changed one of the mode's own fields: stamps and marks it. No save.
    void touch(const std::shared_ptr<DictationMode>& mode);
    // Deletes the binding and saves; its former mode is stamped and marked.
    void removeAppBinding(const std::shared_ptr<AppBinding>& binding, ModelContext& context);
    void removeURLBinding(const std::shared_ptr<URLBinding>& binding, ModelContext& context);
    // Makes the mode the only default, or, when it is the default, leaves no default. Modes whose
    // flag flips are stamped; every mode is marked.
    void setDefault(const std::shared_ptr<DictationMode>& mode, ModelContext& context);
    // Enables or disables the mode; stamps and marks it. No save.
    void toggleEnabled(const std::shared_ptr<DictationMode>& mode);
    // Moves `dragged` to the place of `target` in the modes ordered by `sortOrder` (after the target
    // when moving towards the end, before it when moving towards the start) and numbers them 0, 1,
    // 2 … Modes whose number changes are stamped; every mode is marked. No save. Nothing happens
    // when the two are one mode or either is not among `modes`.
    void reorder(const std::shared_ptr<DictationMode>& dragged, const std::shared_ptr<DictationMode>& target,
                 const Modes& modes);
    // Deletes the mode with its bindings, saves, and marks its id deleted.
    void deleteMode(const std::shared_ptr<DictationMode>& mode, ModelContext& context);

Q_SIGNALS:
    void searchTextChanged();
    void showDeleteConfirmationChanged();
    void showAppPickerChanged();
    void newURLPatternChanged();

private:
    void removeBinding(const std::shared_ptr<PersistentModel>& binding, const std::shared_ptr<DictationMode>& former,
                       ModelContext& context);

    SyncManager& m_sync;
    QString m_searchText;
    bool m_showDeleteConfirmation = false;
    bool m_showAppPicker = false;
    QString m_newURLPattern;
};

} // namespace vantu
