#include "Models/ModelContext.h"

#include "Foundation/Log.h"
#include "Models/ModelContainer.h"
#include "Models/PersistenceError.h"
#include "Models/SqliteConnection.h"

#include <QMetaObject>
#include <algorithm>

VANTU_LOGGING_CATEGORY(lcStore, "Store")

namespace vantu {

ModelContext::ModelContext(ModelContainer& container, std::unique_ptr<SqliteConnection> connection, bool isMain)
    : m_container(container)
    , m_connection(std::move(connection))
    , m_isMain(isMain)
    , m_autosave(isMain)
{
    m_container.attach(this);
}

ModelContext::~ModelContext()
{
    m_container.detach(this);
    if (m_connection->inTransaction()) {
        try {
            m_connection->execute(QStringLiteral("ROLLBACK"));
        } catch (const PersistenceError& error) {
            qCWarning(lcStore) << "Rolling back a closing context failed:" << error.description();
        }
    }
    for (Operation& operation : m_operations) {
        if (operation.object && operation.object->m_state == PersistentModel::State::PendingInsert) {
            operation.object->m_state = PersistentModel::State::Transient;
            operation.object->m_primaryKey = 0;
        }
    }
    m_operations.clear();
    m_markedDeleted.clear();
}

void ModelContext::setStatementTrace(std::function<void(const QString&)> trace)
{
    m_connection->setStatementTrace(std::move(trace));
}

const EntityDescription& ModelContext::entityNamed(const QString& name) const
{
    const EntityDescription* entity = m_container.schema().entity(name);
    if (!entity)
        throw PersistenceError(QStringLiteral("The schema has no entity %1").arg(name));
    return *entity;
}

// MARK: - Changes

void ModelContext::insert(const std::shared_ptr<PersistentModel>& object)
{
    using State = PersistentModel::State;
    if (!object || object->m_context == this)
        return;
    if (object->m_context)
        throw PersistenceError(QStringLiteral("The object belongs to another context"));
    entityNamed(object->entity().name());
    if (object->m_state == State::Deleted)
        object->m_primaryKey = 0;
    object->m_context = this;
    object->m_state = State::PendingInsert;
    object->m_dirty = true;
    for (qsizetype i = 0; i < object->m_external.size(); ++i)
        object->m_externalDirty[i] = object->m_external[i] == PersistentModel::External::Loaded;
    m_operations.append(Operation{Operation::Kind::Insert, object, &object->entity(), std::nullopt, false, {}});
    object->m_hasUnflushedOperation = true;
    noteEntity(object->entity());
    scheduleTurn();

    for (const auto& target : object->m_related) {
        if (target && !target->m_context)
            insert(target);
    }
    const auto children = std::exchange(object->m_detachedChildren, {});
    for (const auto& child : children)
        insert(child);
}

void ModelContext::emitParentListsChanged(PersistentModel* object)
{
    const auto& fields = object->entity().fields();
    for (int i = 0; i < fields.size(); ++i) {
        if (!fields.at(i).isToOne())
            continue;
        const auto parent = object->relatedObject(i);
        if (!parent)
            continue;
        for (const RelationshipDescription& relationship : parent->entity().relationships()) {
            if (relationship.targetEntity == object->entity().name() && relationship.inverseField == fields.at(i).name())
                Q_EMIT parent->fieldChanged(relationship.name);
        }
    }
}

void ModelContext::remove(const std::shared_ptr<PersistentModel>& object)
{
    using State = PersistentModel::State;
    if (!object)
        return;
    if (!object->m_context) {
        for (const auto& parent : object->m_related) {
            if (parent)
                parent->m_detachedChildren.removeAll(object);
        }
        return;
    }
    if (object->m_context != this)
        throw PersistenceError(QStringLiteral("The object belongs to another context"));
    if (object->isRemoved())
        return;

    emitParentListsChanged(object.get());
    noteEntity(object->entity());
    scheduleTurn();

    if (object->m_state == State::PendingInsert && object->m_primaryKey == 0) {
        // Never written: forget it (and what it would cascade to) without touching the store.
        cascadeUnwritten(object.get());
        m_operations.removeIf([&](const Operation& operation) { return operation.object == object; });
        object->m_state = State::Transient;
        object->m_context = nullptr;
        object->m_dirty = false;
        object->m_hasUnflushedOperation = false;
        return;
    }
    object->m_state = State::PendingDelete;
    m_operations.append(Operation{Operation::Kind::Delete, object, &object->entity(), std::nullopt, false, {}});
}

void ModelContext::cascadeUnwritten(PersistentModel* parent)
{
    for (const RelationshipDescription& relationship : parent->entity().relationships()) {
        QList<std::shared_ptr<PersistentModel>> children;
        for (const Operation& operation : std::as_const(m_operations)) {
            if (operation.kind != Operation::Kind::Insert || operation.object->entity().name() != relationship.targetEntity)
                continue;
            const int field = operation.object->entity().fieldIndex(relationship.inverseField);
            if (operation.object->m_related[field].get() == parent)
                children.append(operation.object);
        }
        for (const auto& child : children) {
            if (relationship.deleteRule == RelationshipDescription::DeleteRule::Cascade) {
                remove(child);
            } else {
                const int field = child->entity().fieldIndex(relationship.inverseField);
                child->m_related[field].reset();
                child->m_values[field] = QVariant();
            }
        }
    }
}

void ModelContext::removeAll(const EntityDescription& entity, const std::optional<Predicate>& predicate)
{
    entityNamed(entity.name());
    m_operations.append(Operation{Operation::Kind::BatchDelete, nullptr, &entity, predicate, false, {}});
    noteEntity(entity);
    for (const RelationshipDescription& relationship : entity.relationships())
        noteEntity(entityNamed(relationship.targetEntity));
    scheduleTurn();
    try {
        flush();
    } catch (...) {
        for (int i = int(m_operations.size()) - 1; i >= 0; --i) {
            if (m_operations.at(i).kind == Operation::Kind::BatchDelete && m_operations.at(i).entity == &entity) {
                m_operations.removeAt(i);
                break;
            }
        }
        throw;
    }
}

void ModelContext::noteChanged(PersistentModel* object)
{
    using State = PersistentModel::State;
    if (object->m_state == State::PendingDelete || object->m_state == State::Deleted)
        return;
    object->m_dirty = true;
    if (!object->m_hasUnflushedOperation) {
        m_operations.append(Operation{Operation::Kind::Update, object->shared_from_this(), &object->entity(),
                                      std::nullopt, false, {}});
        object->m_hasUnflushedOperation = true;
    }
    if (object->m_primaryKey > 0 && object->m_state == State::Persisted)
        m_pendingNotification.updated.insert(object->persistentModelID());
    noteEntity(object->entity());
    scheduleTurn();
}

void ModelContext::noteEntity(const EntityDescription& entity)
{
    m_pendingNotification.entities.insert(entity.name());
}

// MARK: - Writing pending changes into the transaction

void ModelContext::flush()
{
    // Operations are written in order, so only those past the written prefix need a look: a pass
    // that queries between its changes stays linear in the number of changes.
    qsizetype first = std::min(m_flushedPrefix, m_operations.size());
    while (first < m_operations.size() && m_operations.at(first).flushed)
        ++first;
    m_flushedPrefix = first;
    if (first == m_operations.size())
        return;
    try {
        if (!m_connection->inTransaction())
            m_connection->execute(QStringLiteral("BEGIN IMMEDIATE"));
        for (qsizetype i = first; i < m_operations.size(); ++i) {
            if (!m_operations.at(i).flushed)
                flushOperation(int(i));
        }
        m_flushedPrefix = m_operations.size();
    } catch (...) {
        abandonTransaction();
        throw;
    }
}

void ModelContext::beginWriting()
{
    if (!m_connection->inTransaction())
        m_connection->execute(QStringLiteral("BEGIN IMMEDIATE"));
}

void ModelContext::flushOperation(int index)
{
    using State = PersistentModel::State;
    const Operation operation = m_operations.at(index);
    m_operations[index].flushed = true;  // set first: writing may recurse into ensureWritten()
    PersistentModel* object = operation.object.get();
    const EntityDescription& entity = *operation.entity;
    switch (operation.kind) {
    case Operation::Kind::Insert:
        writeInsert(object);
        break;
    case Operation::Kind::Update:
        if (object->m_primaryKey > 0 && object->m_state != State::PendingDelete && object->m_state != State::Deleted)
            writeUpdate(object);
        break;
    case Operation::Kind::Delete:
        if (object->m_primaryKey > 0) {
            SqliteStatement statement = m_connection->prepare(
                QStringLiteral("DELETE FROM %1 WHERE Z_PK = ?1").arg(quotedIdentifier(entity.tableName())));
            statement.bind(1, object->m_primaryKey);
            statement.run();
            m_operations[index].deletedKeys = {object->m_primaryKey};
            markDeletedRows(entity, {object->m_primaryKey});
        }
        break;
    case Operation::Kind::BatchDelete: {
        QVariantList bindings;
        QString sql = QStringLiteral("DELETE FROM %1").arg(quotedIdentifier(entity.tableName()));
        if (operation.predicate)
            sql += QStringLiteral(" WHERE ") + operation.predicate->toSql(entity, bindings);
        sql += QStringLiteral(" RETURNING Z_PK");
        QList<qint64> keys;
        {
            SqliteStatement statement = m_connection->prepare(sql);
            statement.bindAll(bindings);
            while (statement.step())
                keys.append(statement.int64(0));
        }
        m_operations[index].deletedKeys = keys;
        markDeletedRows(entity, keys);
        break;
    }
    }
    if (object)
        object->m_hasUnflushedOperation = false;
}

void ModelContext::ensureWritten(PersistentModel* object)
{
    for (int i = int(std::min(m_flushedPrefix, m_operations.size())); i < m_operations.size(); ++i) {
        const Operation& operation = m_operations.at(i);
        if (!operation.flushed && operation.kind == Operation::Kind::Insert && operation.object.get() == object) {
            flushOperation(i);
            return;
        }
    }
}

void ModelContext::relatedKeys(PersistentModel* object)
{
    const auto& fields = object->entity().fields();
    for (int i = 0; i < fields.size(); ++i) {
        const auto& target = object->m_related[i];
        if (!fields.at(i).isToOne() || !target)
            continue;
        if (target->m_primaryKey == 0 && target->m_context == this)
            ensureWritten(target.get());
        if (target->m_primaryKey == 0 || target->m_state == PersistentModel::State::Deleted)
            throw PersistenceError(QStringLiteral("%1.%2 refers to an object that is not in the store")
                                       .arg(object->entity().name(), fields.at(i).name()));
        object->m_values[i] = target->m_primaryKey;
    }
}

QString ModelContext::insertSql(const EntityDescription& entity)
{
    auto it = m_insertSql.constFind(&entity);
    if (it != m_insertSql.constEnd())
        return *it;
    QStringList columns;
    QStringList parameters;
    QStringList updates;
    for (const FieldDescription& field : entity.fields()) {
        columns << field.column();
        parameters << QLatin1Char('?') + QString::number(parameters.size() + 1);
        updates << field.column() + QStringLiteral(" = excluded.") + field.column();
    }
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quotedIdentifier(entity.tableName()), columns.join(QStringLiteral(", ")),
                           parameters.join(QStringLiteral(", ")));
    if (entity.uniqueFieldIndex() >= 0)
        sql += QStringLiteral(" ON CONFLICT(%1) DO UPDATE SET %2")
                   .arg(entity.field(entity.uniqueFieldIndex()).column(), updates.join(QStringLiteral(", ")));
    sql += QStringLiteral(" RETURNING Z_PK");
    m_insertSql.insert(&entity, sql);
    return sql;
}

QString ModelContext::updateSql(const EntityDescription& entity)
{
    auto it = m_updateSql.constFind(&entity);
    if (it != m_updateSql.constEnd())
        return *it;
    QStringList assignments;
    int parameter = 1;
    for (const FieldDescription& field : entity.fields()) {
        if (!field.isExternal())
            assignments << field.column() + QStringLiteral(" = ?") + QString::number(parameter++);
    }
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE Z_PK = ?%3")
                            .arg(quotedIdentifier(entity.tableName()), assignments.join(QStringLiteral(", ")))
                            .arg(parameter);
    m_updateSql.insert(&entity, sql);
    return sql;
}

void ModelContext::writeInsert(PersistentModel* object)
{
    const EntityDescription& entity = object->entity();
    relatedKeys(object);
    qint64 key = 0;
    {
        SqliteStatement statement = m_connection->prepare(insertSql(entity));
        const auto& fields = entity.fields();
        for (int i = 0; i < fields.size(); ++i) {
            const FieldDescription& field = fields.at(i);
            QVariant value;
            if (field.isExternal())
                value = object->m_external[i] == PersistentModel::External::Loaded
                    ? QVariant(qint64(object->m_values.at(i).toByteArray().size()))
                    : QVariant();
            else
                value = field.toStorage(object->m_values.at(i));
            statement.bind(i + 1, value);
        }
        if (!statement.step())
            throw PersistenceError(QStringLiteral("Inserting into %1 returned no row").arg(entity.name()));
        key = statement.int64(0);
    }
    object->m_primaryKey = key;
    writeExternal(object, true);

    const auto existing = registered(entity, key);
    if (existing && existing.get() != object) {
        // Upsert onto a row this context already shows: that object takes the inserted values.
        QStringList changed;
        for (int i = 0; i < entity.fields().size(); ++i) {
            const FieldDescription& field = entity.field(i);
            if (field.isExternal()) {
                existing->m_external[i] = object->m_external[i];
                existing->m_values[i] = object->m_values.at(i);
                changed << field.name();
                continue;
            }
            if (!field.sameValue(existing->m_values.at(i), object->m_values.at(i))) {
                existing->m_values[i] = object->m_values.at(i);
                existing->m_related[i] = object->m_related[i];
                changed << field.name();
            }
        }
        for (const QString& field : std::as_const(changed))
            Q_EMIT existing->fieldChanged(field);
    } else {
        registerObject(object);
    }
}

void ModelContext::writeUpdate(PersistentModel* object)
{
    const EntityDescription& entity = object->entity();
    relatedKeys(object);
    {
        SqliteStatement statement = m_connection->prepare(updateSql(entity));
        int parameter = 1;
        const auto& fields = entity.fields();
        for (int i = 0; i < fields.size(); ++i) {
            if (!fields.at(i).isExternal())
                statement.bind(parameter++, fields.at(i).toStorage(object->m_values.at(i)));
        }
        statement.bind(parameter, object->m_primaryKey);
        statement.run();
    }
    writeExternal(object, false);
}

void ModelContext::writeExternal(PersistentModel* object, bool afterInsert)
{
    const EntityDescription& entity = object->entity();
    if (!entity.hasExternalStorage())
        return;
    const auto& fields = entity.fields();
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDescription& field = fields.at(i);
        if (!field.isExternal())
            continue;
        const auto state = object->m_external[i];
        if (afterInsert) {
            // A new row has no data rows, unless the insert updated an existing row (upsert).
            if (state == PersistentModel::External::Absent && entity.uniqueFieldIndex() < 0)
                continue;
        } else if (!object->m_externalDirty[i]) {
            continue;
        }
        if (state == PersistentModel::External::Loaded) {
            SqliteStatement statement = m_connection->prepare(
                QStringLiteral("INSERT INTO %1 (ZOWNER, ZFIELD, ZDATA) VALUES (?1, ?2, ?3) "
                               "ON CONFLICT(ZOWNER, ZFIELD) DO UPDATE SET ZDATA = excluded.ZDATA")
                    .arg(quotedIdentifier(entity.externalTableName())));
            statement.bind(1, object->m_primaryKey);
            statement.bind(2, field.name());
            statement.bind(3, object->m_values.at(i).toByteArray());
            statement.run();
        } else if (state == PersistentModel::External::Absent) {
            SqliteStatement statement = m_connection->prepare(
                QStringLiteral("DELETE FROM %1 WHERE ZOWNER = ?1 AND ZFIELD = ?2").arg(quotedIdentifier(entity.externalTableName())));
            statement.bind(1, object->m_primaryKey);
            statement.bind(2, field.name());
            statement.run();
        } else {
            continue;
        }
        if (!afterInsert) {
            SqliteStatement marker = m_connection->prepare(
                QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE Z_PK = ?2").arg(quotedIdentifier(entity.tableName()), field.column()));
            marker.bind(1, state == PersistentModel::External::Loaded
                               ? QVariant(qint64(object->m_values.at(i).toByteArray().size()))
                               : QVariant());
            marker.bind(2, object->m_primaryKey);
            marker.run();
        }
    }
}

void ModelContext::markDeletedRows(const EntityDescription& entity, const QList<qint64>& keys)
{
    using State = PersistentModel::State;
    if (keys.isEmpty())
        return;
    for (qint64 key : keys) {
        const auto object = registered(entity, key);
        if (object && object->m_state != State::PendingDelete && object->m_state != State::Deleted) {
            object->m_state = State::PendingDelete;
            m_markedDeleted.append(object);
        }
    }
    // The store removed (or cleared the reference of) the rows that point at these; show the same.
    for (const RelationshipDescription& relationship : entity.relationships()) {
        const EntityDescription& target = entityNamed(relationship.targetEntity);
        const int field = target.fieldIndex(relationship.inverseField);
        QList<qint64> cascaded;
        for (const auto& weak : std::as_const(m_registry[target.name()])) {
            const auto child = weak.lock();
            if (!child || child->isRemoved())
                continue;
            const QVariant reference = child->m_values.at(field);
            const bool pointsHere = child->m_related[field] ? keys.contains(child->m_related[field]->m_primaryKey)
                                                            : reference.isValid() && keys.contains(reference.toLongLong());
            if (!pointsHere)
                continue;
            if (relationship.deleteRule == RelationshipDescription::DeleteRule::Cascade) {
                cascaded.append(child->m_primaryKey);
            } else {
                child->m_values[field] = QVariant();
                child->m_related[field].reset();
                Q_EMIT child->fieldChanged(relationship.inverseField);
            }
        }
        markDeletedRows(target, cascaded);
    }
}

void ModelContext::abandonTransaction()
{
    if (m_connection->inTransaction()) {
        try {
            m_connection->execute(QStringLiteral("ROLLBACK"));
        } catch (const PersistenceError& error) {
            qCWarning(lcStore) << "Rollback failed:" << error.description();
        }
    }
    // Everything pending is written again at the next query or save.
    m_flushedPrefix = 0;
    for (Operation& operation : m_operations) {
        operation.flushed = false;
        operation.deletedKeys.clear();
        if (!operation.object)
            continue;
        operation.object->m_hasUnflushedOperation = true;
        if (operation.kind == Operation::Kind::Insert && operation.object->m_primaryKey > 0) {
            unregister(operation.object.get());
            operation.object->m_primaryKey = 0;
        }
    }
}

// MARK: - Saving

void ModelContext::save()
{
    using State = PersistentModel::State;
    if (m_operations.isEmpty()) {
        // Nothing changed after beginWriting(): the lock goes.
        if (m_connection->inTransaction())
            m_connection->execute(QStringLiteral("COMMIT"));
        return;
    }
    try {
        flush();
        m_connection->execute(QStringLiteral("COMMIT"));
    } catch (const PersistenceError&) {
        abandonTransaction();
        throw;
    }

    ModelChanges saved;
    auto finishDeleted = [&](const std::shared_ptr<PersistentModel>& object) {
        if (object->m_primaryKey > 0)
            saved.deleted.insert(object->persistentModelID());
        unregister(object.get());
        object->m_state = State::Deleted;
        object->m_context = nullptr;
    };
    for (const Operation& operation : std::as_const(m_operations)) {
        saved.entities.insert(operation.entity->name());
        for (qint64 key : operation.deletedKeys)
            saved.deleted.insert(PersistentIdentifier{operation.entity->name(), key});
        const auto& object = operation.object;
        if (!object)
            continue;
        switch (operation.kind) {
        case Operation::Kind::Insert:
            if (object->m_state == State::PendingInsert) {
                object->m_state = State::Persisted;
                saved.inserted.insert(object->persistentModelID());
            }
            break;
        case Operation::Kind::Update:
            if (object->m_state == State::Persisted)
                saved.updated.insert(object->persistentModelID());
            break;
        case Operation::Kind::Delete:
            finishDeleted(object);
            break;
        case Operation::Kind::BatchDelete:
            break;
        }
        object->m_dirty = false;
        object->m_hasUnflushedOperation = false;
        std::fill(object->m_externalDirty.begin(), object->m_externalDirty.end(), false);
    }
    for (const auto& object : std::as_const(m_markedDeleted)) {
        saved.entities.insert(object->entity().name());
        finishDeleted(object);
    }
    saved.inserted.subtract(saved.deleted);
    saved.updated.subtract(saved.deleted);
    saved.updated.subtract(saved.inserted);
    m_operations.clear();
    m_flushedPrefix = 0;
    m_markedDeleted.clear();

    m_pendingNotification.merge(saved);
    scheduleTurn();
    m_container.announceSave(this, saved);
}

void ModelContext::rollback()
{
    using State = PersistentModel::State;
    if (m_connection->inTransaction()) {
        try {
            m_connection->execute(QStringLiteral("ROLLBACK"));
        } catch (const PersistenceError& error) {
            qCWarning(lcStore) << "Rollback failed:" << error.description();
        }
    }
    const auto operations = std::exchange(m_operations, {});
    m_flushedPrefix = 0;
    const auto marked = std::exchange(m_markedDeleted, {});
    for (const Operation& operation : operations) {
        noteEntity(*operation.entity);
        const auto& object = operation.object;
        if (!object)
            continue;
        object->m_dirty = false;
        object->m_hasUnflushedOperation = false;
        std::fill(object->m_externalDirty.begin(), object->m_externalDirty.end(), false);
        if (operation.kind == Operation::Kind::Insert) {
            unregister(object.get());
            object->m_state = State::Transient;
            object->m_context = nullptr;
            object->m_primaryKey = 0;
        }
    }
    for (const Operation& operation : operations) {
        if (operation.kind == Operation::Kind::Delete && operation.object->m_state == State::PendingDelete)
            operation.object->m_state = State::Persisted;
    }
    for (const auto& object : marked) {
        if (object->m_state == State::PendingDelete)
            object->m_state = State::Persisted;
    }
    // Every object shown by this context goes back to its stored values.
    FieldNotifications notifications;
    for (auto& entityObjects : m_registry) {
        for (const auto& weak : std::as_const(entityObjects)) {
            const auto object = weak.lock();
            if (object && object->m_state == State::Persisted) {
                try {
                    if (!reload(object.get(), notifications)) {
                        object->m_state = State::Deleted;
                        object->m_context = nullptr;
                    }
                } catch (const PersistenceError& error) {
                    qCWarning(lcStore) << "Reloading after a rollback failed:" << error.description();
                }
            }
        }
    }
    emitNotifications(notifications);
    scheduleTurn();
}

// MARK: - Queries

std::shared_ptr<PersistentModel> ModelContext::registered(const EntityDescription& entity, qint64 key) const
{
    auto entityIt = m_registry.constFind(entity.name());
    if (entityIt == m_registry.constEnd())
        return nullptr;
    auto it = entityIt->constFind(key);
    return it == entityIt->constEnd() ? nullptr : it->lock();
}

void ModelContext::registerObject(PersistentModel* object)
{
    auto& entries = m_registry[object->entity().name()];
    entries.insert(object->m_primaryKey, object->weak_from_this());
    // Forget entries of objects nobody holds any more, now and then.
    if (entries.size() > 256 && entries.size() % 256 == 0)
        entries.removeIf([](const auto& entry) { return entry.value().expired(); });
}

void ModelContext::unregister(PersistentModel* object)
{
    auto entityIt = m_registry.find(object->entity().name());
    if (entityIt == m_registry.end())
        return;
    auto it = entityIt->find(object->m_primaryKey);
    if (it != entityIt->end() && (it->expired() || it->lock().get() == object))
        entityIt->erase(it);
}

void ModelContext::loadRow(PersistentModel* object, const SqliteStatement& row, QStringList* changedFields)
{
    const auto& fields = object->entity().fields();
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDescription& field = fields.at(i);
        if (field.isExternal()) {
            const auto state = row.isNull(i + 1) ? PersistentModel::External::Absent : PersistentModel::External::Unloaded;
            const bool presenceChanged = (state == PersistentModel::External::Absent)
                != (object->m_external[i] == PersistentModel::External::Absent);
            if (state == PersistentModel::External::Absent || presenceChanged) {
                object->m_external[i] = state;
                object->m_values[i] = QVariant();
            }
            if (presenceChanged && changedFields)
                changedFields->append(field.name());
            continue;
        }
        const QVariant value = field.fromStorage(row, i + 1);
        if (field.sameValue(object->m_values.at(i), value))
            continue;
        object->m_values[i] = value;
        if (field.isToOne())
            object->m_related[i].reset();
        if (changedFields)
            changedFields->append(field.name());
    }
}

std::shared_ptr<PersistentModel> ModelContext::materialize(const EntityDescription& entity, SqliteStatement& row,
                                                           FieldNotifications& notifications)
{
    using State = PersistentModel::State;
    const qint64 key = row.int64(0);
    if (auto existing = registered(entity, key)) {
        if (existing->m_state == State::Persisted && !existing->m_dirty && !existing->m_hasUnflushedOperation) {
            QStringList changed;
            loadRow(existing.get(), row, &changed);
            if (!changed.isEmpty())
                notifications.append({existing, changed});
        }
        return existing;
    }
    auto object = entity.makeBlank();
    object->m_context = this;
    object->m_state = State::Persisted;
    object->m_primaryKey = key;
    std::fill(object->m_external.begin(), object->m_external.end(), PersistentModel::External::Unloaded);
    loadRow(object.get(), row, nullptr);
    registerObject(object.get());
    return object;
}

void ModelContext::emitNotifications(const FieldNotifications& notifications)
{
    for (const auto& [object, fields] : notifications) {
        for (const QString& field : fields)
            Q_EMIT object->fieldChanged(field);
    }
}

QList<std::shared_ptr<PersistentModel>> ModelContext::fetch(const EntityDescription& entity,
                                                           const FetchDescriptor& descriptor)
{
    entityNamed(entity.name());
    flush();
    QVariantList bindings;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(entity.selectColumns(), quotedIdentifier(entity.tableName()));
    if (descriptor.predicate)
        sql += QStringLiteral(" WHERE ") + descriptor.predicate->toSql(entity, bindings);
    QStringList order;
    for (const SortDescriptor& sort : descriptor.sortBy) {
        const int index = entity.fieldIndex(sort.field);
        if (index < 0 || entity.field(index).isExternal())
            throw PersistenceError(QStringLiteral("%1 cannot be sorted by %2").arg(entity.name(), sort.field));
        order << entity.field(index).column() + (sort.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    }
    order << QStringLiteral("Z_PK ASC");
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    if (descriptor.fetchLimit || descriptor.fetchOffset > 0) {
        bindings.append(descriptor.fetchLimit ? qint64(qMax(0, *descriptor.fetchLimit)) : qint64(-1));
        bindings.append(qint64(qMax(0, descriptor.fetchOffset)));
        sql += QStringLiteral(" LIMIT ?%1 OFFSET ?%2").arg(bindings.size() - 1).arg(bindings.size());
    }

    QList<std::shared_ptr<PersistentModel>> result;
    FieldNotifications notifications;
    {
        SqliteStatement statement = m_connection->prepare(sql);
        statement.bindAll(bindings);
        while (statement.step())
            result.append(materialize(entity, statement, notifications));
    }
    emitNotifications(notifications);
    return result;
}

int ModelContext::fetchCount(const EntityDescription& entity, const FetchDescriptor& descriptor)
{
    entityNamed(entity.name());
    flush();
    QVariantList bindings;
    QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(quotedIdentifier(entity.tableName()));
    if (descriptor.predicate)
        sql += QStringLiteral(" WHERE ") + descriptor.predicate->toSql(entity, bindings);
    SqliteStatement statement = m_connection->prepare(sql);
    statement.bindAll(bindings);
    qint64 count = statement.step() ? statement.int64(0) : 0;
    count = qMax<qint64>(0, count - qMax(0, descriptor.fetchOffset));
    if (descriptor.fetchLimit)
        count = qMin<qint64>(count, qMax(0, *descriptor.fetchLimit));
    return int(count);
}

std::shared_ptr<PersistentModel> ModelContext::model(const PersistentIdentifier& id)
{
    if (!id.isValid())
        return nullptr;
    const EntityDescription& entity = entityNamed(id.entityName);
    if (auto existing = registered(entity, id.primaryKey))
        return existing->isRemoved() ? nullptr : existing;
    flush();
    FieldNotifications notifications;
    std::shared_ptr<PersistentModel> object;
    {
        SqliteStatement statement = m_connection->prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE Z_PK = ?1").arg(entity.selectColumns(), quotedIdentifier(entity.tableName())));
        statement.bind(1, id.primaryKey);
        if (statement.step())
            object = materialize(entity, statement, notifications);
    }
    return object;
}

std::shared_ptr<PersistentModel> ModelContext::resolve(const QString& entityName, qint64 key)
{
    try {
        return model(PersistentIdentifier{entityName, key});
    } catch (const PersistenceError& error) {
        qCWarning(lcStore) << "Resolving a relationship failed:" << error.description();
        return nullptr;
    }
}

bool ModelContext::reload(PersistentModel* object, FieldNotifications& notifications)
{
    const EntityDescription& entity = object->entity();
    SqliteStatement statement = m_connection->prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE Z_PK = ?1").arg(entity.selectColumns(), quotedIdentifier(entity.tableName())));
    statement.bind(1, object->m_primaryKey);
    if (!statement.step())
        return false;
    QStringList changed;
    loadRow(object, statement, &changed);
    if (!changed.isEmpty())
        notifications.append({object->shared_from_this(), changed});
    return true;
}

QList<std::shared_ptr<PersistentModel>> ModelContext::children(PersistentModel* parent,
                                                              const RelationshipDescription& relationship)
{
    if (parent->isRemoved())
        return {};
    try {
        if (parent->m_primaryKey == 0)
            flush();
        if (parent->m_primaryKey == 0)
            return {};
        FetchDescriptor descriptor;
        descriptor.predicate = Predicate::equal(relationship.inverseField, parent->m_primaryKey);
        return fetch(entityNamed(relationship.targetEntity), descriptor);
    } catch (const PersistenceError& error) {
        qCWarning(lcStore) << "Reading" << relationship.name << "failed:" << error.description();
        return {};
    }
}

std::optional<QByteArray> ModelContext::loadExternal(PersistentModel* object, int field)
{
    if (object->m_primaryKey == 0)
        return std::nullopt;
    const EntityDescription& entity = object->entity();
    try {
        SqliteStatement statement = m_connection->prepare(
            QStringLiteral("SELECT ZDATA FROM %1 WHERE ZOWNER = ?1 AND ZFIELD = ?2").arg(quotedIdentifier(entity.externalTableName())));
        statement.bind(1, object->m_primaryKey);
        statement.bind(2, entity.field(field).name());
        if (statement.step()) {
            object->m_values[field] = statement.blob(0);
            object->m_external[field] = PersistentModel::External::Loaded;
            return object->m_values.at(field).toByteArray();
        }
    } catch (const PersistenceError& error) {
        qCWarning(lcStore) << "Loading" << entity.field(field).name() << "failed:" << error.description();
        return std::nullopt;
    }
    object->m_external[field] = PersistentModel::External::Absent;
    return std::nullopt;
}

// MARK: - Event-loop turns and other contexts

void ModelContext::scheduleTurn()
{
    if (m_turnScheduled || m_inAutosave)
        return;
    m_turnScheduled = true;
    QMetaObject::invokeMethod(this, [this] { endOfTurn(); }, Qt::QueuedConnection);
}

void ModelContext::endOfTurn()
{
    m_turnScheduled = false;
    if (m_autosave && hasChanges()) {
        m_inAutosave = true;
        try {
            save();
        } catch (const PersistenceError& error) {
            qCWarning(lcStore) << "Autosave failed:" << error.description();
        }
        m_inAutosave = false;
    }
    if (m_pendingNotification.isEmpty())
        return;
    const ModelChanges changes = std::exchange(m_pendingNotification, {});
    Q_EMIT changed(changes);
}

void ModelContext::applyExternalSave(const ModelChanges& changes)
{
    using State = PersistentModel::State;
    FieldNotifications notifications;
    auto isQuiet = [](const std::shared_ptr<PersistentModel>& object) {
        return object && object->m_state == State::Persisted && !object->m_dirty && !object->m_hasUnflushedOperation;
    };
    try {
        // The rows this context shows that the save touched. A large save (a pull of many rows)
        // touches far more rows than this context shows: then its own objects are looked up in the
        // save's sets, not each saved row in its registry, so that the GUI thread is not held up.
        QList<std::shared_ptr<PersistentModel>> touched;
        qsizetype shown = 0;
        for (const auto& entries : std::as_const(m_registry))
            shown += entries.size();
        if (shown < changes.updated.size() + changes.inserted.size()) {
            for (auto entityIt = m_registry.cbegin(); entityIt != m_registry.cend(); ++entityIt) {
                for (auto it = entityIt->cbegin(); it != entityIt->cend(); ++it) {
                    const PersistentIdentifier id{entityIt.key(), it.key()};
                    if (changes.updated.contains(id) || changes.inserted.contains(id))
                        touched.append(it->lock());
                }
            }
        } else {
            for (const QSet<PersistentIdentifier>* ids : {&changes.updated, &changes.inserted}) {
                for (const PersistentIdentifier& id : *ids) {
                    const EntityDescription* entity = m_container.schema().entity(id.entityName);
                    touched.append(entity ? registered(*entity, id.primaryKey) : nullptr);
                }
            }
        }
        for (const auto& object : std::as_const(touched)) {
            if (isQuiet(object) && !reload(object.get(), notifications)) {
                unregister(object.get());
                object->m_state = State::Deleted;
                object->m_context = nullptr;
            }
        }
    } catch (const PersistenceError& error) {
        qCWarning(lcStore) << "Refreshing after another context's save failed:" << error.description();
    }
    for (const PersistentIdentifier& id : changes.deleted) {
        const EntityDescription* entity = m_container.schema().entity(id.entityName);
        const auto object = entity ? registered(*entity, id.primaryKey) : nullptr;
        if (isQuiet(object)) {
            unregister(object.get());
            object->m_state = State::Deleted;
            object->m_context = nullptr;
        }
    }
    emitNotifications(notifications);
    // Shared, not copied, when nothing else is pending (the sets of a large save are large).
    if (m_pendingNotification.isEmpty())
        m_pendingNotification = changes;
    else
        m_pendingNotification.merge(changes);
    scheduleTurn();
}

// MARK: - Aggregates

QList<AggregateRow> ModelContext::aggregate(const EntityDescription& entity, const AggregateDescriptor& descriptor)
{
    entityNamed(entity.name());
    auto usableField = [&entity](const QString& name, std::initializer_list<FieldType> types) -> const FieldDescription& {
        const int index = entity.fieldIndex(name);
        if (index < 0 || entity.field(index).isExternal()
            || std::find(types.begin(), types.end(), entity.field(index).type()) == types.end())
            throw PersistenceError(QStringLiteral("%1 cannot aggregate over %2").arg(entity.name(), name));
        return entity.field(index);
    };
    QStringList columns;
    if (descriptor.groupByDayOf)
        columns << QStringLiteral("vantu_local_day(%1)").arg(usableField(*descriptor.groupByDayOf, {FieldType::Date}).column());
    columns << QStringLiteral("count(*)");
    QList<bool> integral;
    for (const QString& name : descriptor.sums) {
        const FieldDescription& field = usableField(name, {FieldType::Int64, FieldType::Double});
        integral << (field.type() == FieldType::Int64);
        // total() is 0.0 over no rows; sum() of integers stays an integer (and fails on overflow).
        columns << (integral.last() ? QStringLiteral("coalesce(sum(%1), 0)") : QStringLiteral("total(%1)")).arg(field.column());
    }
    flush();
    QVariantList bindings;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), quotedIdentifier(entity.tableName()));
    if (descriptor.predicate)
        sql += QStringLiteral(" WHERE ") + descriptor.predicate->toSql(entity, bindings);
    if (descriptor.groupByDayOf)
        sql += QStringLiteral(" GROUP BY 1 ORDER BY 1");

    QList<AggregateRow> result;
    SqliteStatement statement = m_connection->prepare(sql);
    statement.bindAll(bindings);
    const int first = descriptor.groupByDayOf ? 1 : 0;
    while (statement.step()) {
        AggregateRow row;
        if (descriptor.groupByDayOf)
            row.day = QDate::fromJulianDay(statement.int64(0));
        row.count = statement.int64(first);
        for (int i = 0; i < integral.size(); ++i)
            row.sums << (integral.at(i) ? QVariant(statement.int64(first + 1 + i)) : QVariant(statement.real(first + 1 + i)));
        result.append(row);
    }
    return result;
}

} // namespace vantu
