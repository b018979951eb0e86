#include "Models/Schema.h"

#include "Foundation/Log.h"
#include "Models/PersistenceError.h"
#include "Models/SqliteConnection.h"

#include <QSet>

#include <algorithm>

VANTU_LOGGING_CATEGORY(lcSchema, "Store")

namespace vantu {

namespace {

bool tableExists(SqliteConnection& connection, const QString& table)
{
    SqliteStatement statement = connection.prepare(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1"));
    statement.bind(1, table);
    return statement.step();
}

// The parts of a dotted-integer version; none when `version` is not one.
std::optional<QList<qulonglong>> versionParts(const QString& version)
{
    QList<qulonglong> parts;
    for (const QString& piece : version.split(QLatin1Char('.'))) {
        bool ok = false;
        // Digits only: no sign, no spaces.
        const bool digits = !piece.isEmpty()
            && std::all_of(piece.begin(), piece.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        const qulonglong value = digits ? piece.toULongLong(&ok) : 0;
        if (!ok)
            return std::nullopt;
        parts.append(value);
    }
    return parts;
}

} // namespace

Schema::NewerVersionError::NewerVersionError(QString storedVersion, const QString& version)
    : PersistenceError(QStringLiteral("The store was written with schema version %1, newer than this version's %2; "
                                      "it is left as it is")
                           .arg(storedVersion, version))
    , m_storedVersion(std::move(storedVersion))
{
}

std::optional<QString> Schema::storedVersion(SqliteConnection& connection)
{
    if (!tableExists(connection, QStringLiteral("VANTU_METADATA")))
        return std::nullopt;
    SqliteStatement stored = connection.prepare(
        QStringLiteral("SELECT ZVALUE FROM VANTU_METADATA WHERE ZKEY = 'schemaVersion'"));
    if (!stored.step())
        return std::nullopt;
    return stored.text(0);
}

bool Schema::isNewerVersion(const QString& stored, const QString& version)
{
    const std::optional<QList<qulonglong>> storedParts = versionParts(stored);
    if (!storedParts)
        return true;
    const std::optional<QList<qulonglong>> ownParts = versionParts(version);
    if (!ownParts)
        return false;
    for (qsizetype i = 0; i < qMax(storedParts->size(), ownParts->size()); ++i) {
        const qulonglong a = i < storedParts->size() ? storedParts->at(i) : 0;
        const qulonglong b = i < ownParts->size() ? ownParts->at(i) : 0;
        if (a != b)
            return a > b;
    }
    return false;
}

Schema::Schema(QString version, QList<const EntityDescription*> entities)
    : m_version(std::move(version))
    , m_entities(std::move(entities))
{
    for (const EntityDescription* entity : std::as_const(m_entities)) {
        for (const FieldDescription& field : entity->fields()) {
            if (field.isToOne() && !this->entity(field.targetEntity()))
                throw PersistenceError(QStringLiteral("%1.%2 names the unknown entity %3")
                                           .arg(entity->name(), field.name(), field.targetEntity()));
        }
        for (const QStringList& index : entity->indexes()) {
            for (const QString& name : index) {
                const int field = entity->fieldIndex(name);
                if (field < 0 || entity->field(field).isExternal())
                    throw PersistenceError(QStringLiteral("An index of %1 names %2, which is not a stored field")
                                               .arg(entity->name(), name));
            }
        }
        for (const RelationshipDescription& relationship : entity->relationships()) {
            const EntityDescription* target = this->entity(relationship.targetEntity);
            if (!target || target->fieldIndex(relationship.inverseField) < 0
                || !target->field(target->fieldIndex(relationship.inverseField)).isToOne())
                throw PersistenceError(QStringLiteral("%1.%2 has no inverse to-one field in %3")
                                           .arg(entity->name(), relationship.name, relationship.targetEntity));
        }
    }
}

const EntityDescription* Schema::entity(const QString& name) const
{
    for (const EntityDescription* entity : m_entities) {
        if (entity->name() == name)
            return entity;
    }
    return nullptr;
}

void Schema::install(SqliteConnection& connection) const
{
    // Before anything changes: a newer version's store is that version's to change.
    if (const std::optional<QString> stored = storedVersion(connection); stored && isNewerVersion(*stored, m_version))
        throw NewerVersionError(*stored, m_version);

    auto foreignKeyClause = [this](const EntityDescription& entity, const FieldDescription& field) {
        const EntityDescription* target = this->entity(field.targetEntity());
        QString rule = QStringLiteral("SET NULL");
        for (const RelationshipDescription& relationship : target->relationships()) {
            if (relationship.targetEntity == entity.name() && relationship.inverseField == field.name()
                && relationship.deleteRule == RelationshipDescription::DeleteRule::Cascade)
                rule = QStringLiteral("CASCADE");
        }
        return QStringLiteral(" REFERENCES %1(Z_PK) ON DELETE %2").arg(quotedIdentifier(target->tableName()), rule);
    };

    for (const EntityDescription* entity : m_entities) {
        const QString table = entity->tableName();
        bool create = !tableExists(connection, table);
        QSet<QString> existingColumns;
        if (!create) {
            bool adoptable = false;
            SqliteStatement info = connection.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quotedIdentifier(table)));
            while (info.step()) {
                const QString column = info.text(1);
                existingColumns.insert(column.toUpper());
                if (column.compare(QLatin1String("Z_PK"), Qt::CaseInsensitive) == 0 && info.int64(5) == 1
                    && info.text(2).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                    adoptable = true;
            }
            if (!adoptable) {
                QString aside = table + QStringLiteral("_UNADOPTED");
                for (int n = 2; tableExists(connection, aside); ++n)
                    aside = table + QStringLiteral("_UNADOPTED") + QString::number(n);
                qCWarning(lcSchema) << "Table" << table << "is not in this store's layout; kept as" << aside;
                connection.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quotedIdentifier(table), quotedIdentifier(aside)));
                create = true;
                existingColumns.clear();
            }
        }
        if (create) {
            QStringList columns{QStringLiteral("Z_PK INTEGER PRIMARY KEY")};
            for (const FieldDescription& field : entity->fields()) {
                QString definition = field.columnDefinition(false);
                if (field.isToOne())
                    definition += foreignKeyClause(*entity, field);
                columns << definition;
            }
            connection.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quotedIdentifier(table), columns.join(QStringLiteral(", "))));
        } else {
            for (const FieldDescription& field : entity->fields()) {
                if (existingColumns.contains(field.column()))
                    continue;
                QString definition = field.columnDefinition(true);
                if (field.isToOne())
                    definition += foreignKeyClause(*entity, field);
                connection.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quotedIdentifier(table), definition));
            }
        }
        for (const FieldDescription& field : entity->fields()) {
            if (field.isUnique())
                connection.execute(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2(%3)")
                                       .arg(quotedIdentifier(table + QLatin1Char('_') + field.column() + QStringLiteral("_UNIQUE")),
                                            quotedIdentifier(table), field.column()));
            else if (field.isIndexed())
                connection.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3)")
                                       .arg(quotedIdentifier(table + QLatin1Char('_') + field.column() + QStringLiteral("_INDEX")),
                                            quotedIdentifier(table), field.column()));
        }
        for (const QStringList& index : entity->indexes()) {
            QStringList columns;
            for (const QString& name : index)
                columns << entity->field(entity->fieldIndex(name)).column();
            connection.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3)")
                                   .arg(quotedIdentifier(table + QLatin1Char('_') + columns.join(QLatin1Char('_')) + QStringLiteral("_INDEX")),
                                        quotedIdentifier(table), columns.join(QStringLiteral(", "))));
        }
        if (entity->hasExternalStorage())
            connection.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Z_PK INTEGER PRIMARY KEY, "
                                              "ZOWNER INTEGER NOT NULL REFERENCES %2(Z_PK) ON DELETE CASCADE, "
                                              "ZFIELD TEXT NOT NULL, ZDATA BLOB NOT NULL, UNIQUE (ZOWNER, ZFIELD))")
                                   .arg(quotedIdentifier(entity->externalTableName()), quotedIdentifier(table)));
    }
    connection.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS VANTU_METADATA (ZKEY TEXT PRIMARY KEY, ZVALUE TEXT)"));
    // Written only when it changes: opening a current store writes nothing, so a full disk does
    // not keep an intact store from opening.
    if (storedVersion(connection) == m_version)
        return;
    SqliteStatement version = connection.prepare(
        QStringLiteral("INSERT OR REPLACE INTO VANTU_METADATA (ZKEY, ZVALUE) VALUES ('schemaVersion', ?1)"));
    version.bind(1, m_version);
    version.run();
}

bool Schema::isInstalledOn(SqliteConnection& connection) const
{
    for (const EntityDescription* entity : m_entities) {
        QSet<QString> columns;
        SqliteStatement info = connection.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quotedIdentifier(entity->tableName())));
        while (info.step())
            columns.insert(info.text(1).toUpper());
        if (!columns.contains(QStringLiteral("Z_PK")))
            return false;
        for (const FieldDescription& field : entity->fields()) {
            if (!columns.contains(field.column().toUpper()))
                return false;
        }
        if (entity->hasExternalStorage() && !tableExists(connection, entity->externalTableName()))
            return false;
    }
    return true;
}

} // namespace vantu
