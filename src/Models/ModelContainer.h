#pragma once

#include "Models/Schema.h"
#include "Models/SqliteConnection.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

namespace vantu {

class ModelContext;
struct ModelChanges;

// The store: one SQLite file in write-ahead-log mode for a schema. Opening creates the file (0600)
// and the tables that are missing, keeps the rows of an existing file, and throws PersistenceError
// with a description when the file cannot be opened or set up. Every connection has foreign keys
// on and a busy time-out.
//
// The main context is created with the container, on its thread (the GUI thread). makeContext()
// opens a further context, on its own connection, for the calling thread; it sees saved rows and
// finds rows by persistent identifier. A save in one context is announced to the others.
//
// A read-only container opens an existing store that cannot be written (a full disk) as it is:
// nothing is created or changed, fetches work, and every save throws PersistenceError. It needs
// the schema's tables and columns to be there already.
class ModelContainer : public QObject {
    Q_OBJECT
public:
    using Access = SqliteConnection::Access;

    ModelContainer(Schema schema, const QString& filePath, QObject* parent = nullptr);
    ModelContainer(Schema schema, const QString& filePath, Access access, QObject* parent = nullptr);
    ~ModelContainer() override;

    const Schema& schema() const { return m_schema; }
    const QString& filePath() const { return m_filePath; }
    bool isReadOnly() const { return m_access == Access::readOnly; }

    ModelContext& mainContext() const { return *m_mainContext; }
    // A context for the calling thread (no autosave). Destroy it on that thread. Throws.
    std::unique_ptr<ModelContext> makeContext();
    // The same for a background job: its statements stop once `cancellation` fires (see
    // SqliteConnection::setCancellation), so that the job's owner need not wait for a long scan.
    std::unique_ptr<ModelContext> makeContext(const CancellationToken& cancellation);

    // Whether SQLite's result code `sqliteCode` says the store's file is damaged ("database disk
    // image is malformed", "file is not a database").
    static bool isDamage(int sqliteCode);

    // Diagnostics and tests: installs `trace` on every context that makeContext() opens from now on;
    // it is called on that context's thread with the text of each statement the context runs. An
    // empty function stops it for later contexts.
    void setContextStatementTrace(std::function<void(const QString&)> trace);

Q_SIGNALS:
    // The first statement that found the file damaged, on any context's connection: emitted once,
    // on the container's thread, after the failing call has thrown. Nothing here repairs the file.
    void storeDamaged();

private:
    friend class ModelContext;
    void attach(ModelContext* context);
    void detach(ModelContext* context);
    void announceSave(ModelContext* source, const ModelChanges& changes);

    std::unique_ptr<ModelContext> openContext(const CancellationToken* cancellation);
    void openReadWrite();
    void openReadOnly();
    // A connection of this container, watched for a damaged file.
    std::unique_ptr<SqliteConnection> openWatchedConnection(Access access);
    void noteFailure(int sqliteCode);

    Schema m_schema;
    QString m_filePath;
    Access m_access;
    QMutex m_contextsMutex;
    QList<ModelContext*> m_contexts;
    std::function<void(const QString&)> m_contextTrace;
    std::unique_ptr<ModelContext> m_mainContext;
    std::atomic<bool> m_damageReported{false};
};

} // namespace vantu
