#pragma once

#include "Models/Schema.h"

#include <QList>
#include <QMutex>
#include <QObject>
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
class ModelContainer : public QObject {
    Q_OBJECT
public:
    ModelContainer(Schema schema, const QString& filePath, QObject* parent = nullptr);
    ~ModelContainer() override;

    const Schema& schema() const { return m_schema; }
    const QString& filePath() const { return m_filePath; }

    ModelContext& mainContext() const { return *m_mainContext; }
    // A context for the calling thread (no autosave). Destroy it on that thread. Throws.
    std::unique_ptr<ModelContext> makeContext();

private:
    friend class ModelContext;
    void attach(ModelContext* context);
    void detach(ModelContext* context);
    void announceSave(ModelContext* source, const ModelChanges& changes);

    Schema m_schema;
    QString m_filePath;
    QMutex m_contextsMutex;
    QList<ModelContext*> m_contexts;
    std::unique_ptr<ModelContext> m_mainContext;
};

} // namespace vantu
