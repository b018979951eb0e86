#pragma once

#include "Models/AggregateDescriptor.h"
#include "Models/AggregateRow.h"
#include "Models/FetchDescriptor.h"
#include "Models/ModelChanges.h"
#include "Models/PersistentModel.h"

#include <QHash>
#include <QPair>
#include <QStringList>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace vantu {

class ModelContainer;
class SqliteConnection;
class SqliteStatement;

// A unit of work on the store, used on one thread: the main context (ModelContainer::mainContext(),
// GUI thread) or a context of another thread (ModelContainer::makeContext()).
//
// Changes (insert, remove, removeAll, setters of its objects) are pending until save(). The
// context's own fetches and counts see them; other contexts do not. The context writes pending
// changes into a write transaction on its own connection just before it runs a query, and commits
// that transaction at save(); until then no other connection sees them. A context with pending
// changes that have been written holds the store's write lock, so every context other than the
// main one must save() or rollback() promptly (destroying it rolls back).
//
// Inserting an object whose unique field holds a stored value updates that row instead of adding
// one (upsert): the context then has one object for the row, carrying the inserted values.
// Removing an object removes the targets of its cascade relationships and its external data.
//
// The main context saves by itself at the end of each event-loop turn in which something changed
// (autosave; a failed autosave is logged and the changes stay pending).
//
// changed() is emitted once per event-loop turn in which something happened: the context's own
// changes and saves, and the saves of other contexts of the container (whose rows this context
// then shows with their new values). Live lists refetch on it; field observers use
// PersistentModel::fieldChanged.
class ModelContext : public QObject {
    Q_OBJECT
public:
    ~ModelContext() override;

    ModelContainer& container() const { return m_container; }
    bool isMainContext() const { return m_isMain; }
    bool autosaveEnabled() const { return m_autosave; }
    void setAutosaveEnabled(bool enabled) { m_autosave = enabled; }

    // Pending until save. Throws PersistenceError for an object of another context.
    void insert(const std::shared_ptr<PersistentModel>& object);
    // Deletes the object's row at the next save (with its cascade targets and external data).
    void remove(const std::shared_ptr<PersistentModel>& object);
    // Deletes every row of `entity` matching the condition (all rows without one), at once in this
    // context and for others at the next save. Throws PersistenceError.
    void removeAll(const EntityDescription& entity, const std::optional<Predicate>& predicate = std::nullopt);
    template <class T>
    void removeAll(const std::optional<Predicate>& predicate = std::nullopt)
    {
        removeAll(T::entityDescription(), predicate);
    }

    // Throws PersistenceError.
    QList<std::shared_ptr<PersistentModel>> fetch(const EntityDescription& entity, const FetchDescriptor& descriptor);
    int fetchCount(const EntityDescription& entity, const FetchDescriptor& descriptor);
    template <class T>
    QList<std::shared_ptr<T>> fetch(const FetchDescriptor& descriptor = {})
    {
        QList<std::shared_ptr<T>> result;
        for (const auto& object : fetch(T::entityDescription(), descriptor))
            result.append(std::static_pointer_cast<T>(object));
        return result;
    }
    template <class T>
    int fetchCount(const FetchDescriptor& descriptor = {})
    {
        return fetchCount(T::entityDescription(), descriptor);
    }

    // The object of a row by its identifier, or null when there is no such row (or it was deleted
    // in this context). Throws PersistenceError.
    std::shared_ptr<PersistentModel> model(const PersistentIdentifier& id);
    template <class T>
    std::shared_ptr<T> model(const PersistentIdentifier& id)
    {
        if (id.entityName != T::entityDescription().name())
            return nullptr;
        return std::static_pointer_cast<T>(model(id));
    }

    // Counts and sums over the matching rows (see AggregateDescriptor), computed by the store with
    // every value bound; the context's pending changes count, as they do for fetches. Without a
    // grouping the result is one row; grouped, one row per local calendar day holding rows, earliest
    // first. Throws PersistenceError, also for a sum over a field that is not Int64 or Double or a
    // grouping by one that is not a Date.
    QList<AggregateRow> aggregate(const EntityDescription& entity, const AggregateDescriptor& descriptor);
    template <class T>
    QList<AggregateRow> aggregate(const AggregateDescriptor& descriptor)
    {
        return aggregate(T::entityDescription(), descriptor);
    }

    bool hasChanges() const { return !m_operations.isEmpty(); }
    // Takes the store's write lock now, in the transaction that save() commits or rollback() ends:
    // until then no other context writes, so what this context reads cannot change under it. For
    // a context of another thread that reads, decides and writes in one go; the main context's
    // saves wait for it meanwhile. Throws PersistenceError (the lock stayed busy past the time-out).
    void beginWriting();
    // Writes every pending change in one transaction, or throws PersistenceError and leaves the
    // changes pending and the store as it was.
    void save();
    // Discards every pending change; objects show their stored values again.
    void rollback();

    // Diagnostics and tests: called with the text of every SQL statement this context runs.
    void setStatementTrace(std::function<void(const QString&)> trace);

Q_SIGNALS:
    void changed(const vantu::ModelChanges& changes);

private:
    friend class ModelContainer;
    friend class PersistentModel;

    struct Operation {
        enum class Kind { Insert, Update, Delete, BatchDelete };
        Kind kind;
        std::shared_ptr<PersistentModel> object;
        const EntityDescription* entity = nullptr;
        std::optional<Predicate> predicate;
        bool flushed = false;
        QList<qint64> deletedKeys;
    };

    ModelContext(ModelContainer& container, std::unique_ptr<SqliteConnection> connection, bool isMain);

    const EntityDescription& entityNamed(const QString& name) const;
    void flush();
    void flushOperation(int index);
    void ensureWritten(PersistentModel* object);
    void writeInsert(PersistentModel* object);
    void writeUpdate(PersistentModel* object);
    void writeExternal(PersistentModel* object, bool afterInsert);
    void relatedKeys(PersistentModel* object);
    QString insertSql(const EntityDescription& entity);
    QString updateSql(const EntityDescription& entity);
    void emitParentListsChanged(PersistentModel* object);
    void markDeletedRows(const EntityDescription& entity, const QList<qint64>& keys);
    void abandonTransaction();

    std::shared_ptr<PersistentModel> registered(const EntityDescription& entity, qint64 key) const;
    void registerObject(PersistentModel* object);
    void unregister(PersistentModel* object);
    using FieldNotifications = QList<QPair<std::shared_ptr<PersistentModel>, QStringList>>;
    std::shared_ptr<PersistentModel> materialize(const EntityDescription& entity, SqliteStatement& row,
                                                 FieldNotifications& notifications);
    static void emitNotifications(const FieldNotifications& notifications);
    void loadRow(PersistentModel* object, const SqliteStatement& row, QStringList* changedFields);
    bool reload(PersistentModel* object, FieldNotifications& notifications);

    void noteChanged(PersistentModel* object);
    void noteEntity(const EntityDescription& entity);
    QList<std::shared_ptr<PersistentModel>> children(PersistentModel* parent, const RelationshipDescription& relationship);
    std::shared_ptr<PersistentModel> resolve(const QString& entityName, qint64 key);
    std::optional<QByteArray> loadExternal(PersistentModel* object, int field);
    void cascadeUnwritten(PersistentModel* object);

    void scheduleTurn();
    void endOfTurn();
    void applyExternalSave(const ModelChanges& changes);

    ModelContainer& m_container;
    std::unique_ptr<SqliteConnection> m_connection;
    bool m_isMain;
    bool m_autosave;
    bool m_turnScheduled = false;
    bool m_inAutosave = false;
    QList<Operation> m_operations;
    // The leading operations known to be written; flush() looks only past them.
    qsizetype m_flushedPrefix = 0;
    QList<std::shared_ptr<PersistentModel>> m_markedDeleted;
    QHash<QString, QHash<qint64, std::weak_ptr<PersistentModel>>> m_registry;
    QHash<const EntityDescription*, QString> m_insertSql;
    QHash<const EntityDescription*, QString> m_updateSql;
    ModelChanges m_pendingNotification;
};

} // namespace vantu
