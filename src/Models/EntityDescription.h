#pragma once

#include "Models/FieldDescription.h"
#include "Models/RelationshipDescription.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vantu {

class PersistentModel;

// One model type of a schema: its name, its stored fields in schema order, its to-many
// relationships, and a factory that makes a blank object for a fetched row. The table is "Z" +
// the name in upper case, each row keyed by "Z_PK"; external-storage fields keep their bytes in
// the table "<table>_EXTERNALDATA". Each model class defines one as a function-local static:
//
//   const EntityDescription& DictionaryWord::entityDescription()
//   {
//       static const EntityDescription entity(QStringLiteral("DictionaryWord"),
//           {FieldDescription::string(QStringLiteral("word")).unique(), ...}, {},
//           [] { return std::shared_ptr<PersistentModel>(new DictionaryWord(Blank{})); });
//       return entity;
//   }
class EntityDescription {
public:
    using Factory = std::function<std::shared_ptr<PersistentModel>()>;

    // `indexes`: further indexes over several fields (model names, in key order), for queries that
    // filter on one field and range over or sum others; they change no stored row.
    EntityDescription(QString name, QList<FieldDescription> fields, QList<RelationshipDescription> toMany,
                      Factory factory, QList<QStringList> indexes = {});

    const QString& name() const { return m_name; }
    const QString& tableName() const { return m_table; }
    QString externalTableName() const { return m_table + QStringLiteral("_EXTERNALDATA"); }

    const QList<FieldDescription>& fields() const { return m_fields; }
    const FieldDescription& field(int index) const { return m_fields.at(index); }
    // Index of the field called `name`, or -1.
    int fieldIndex(const QString& name) const;
    // Index of the unique field, or -1 (an entity has at most one).
    int uniqueFieldIndex() const { return m_unique; }
    bool hasExternalStorage() const { return m_hasExternal; }

    const QList<QStringList>& indexes() const { return m_indexes; }

    const QList<RelationshipDescription>& relationships() const { return m_relationships; }
    int relationshipIndex(const QString& name) const;

    std::shared_ptr<PersistentModel> makeBlank() const { return m_factory(); }

    // "Z_PK, ZA, ZB, …": the columns every fetch reads, in field order after Z_PK.
    const QString& selectColumns() const { return m_selectColumns; }

private:
    QString m_name;
    QString m_table;
    QList<FieldDescription> m_fields;
    QList<RelationshipDescription> m_relationships;
    Factory m_factory;
    QList<QStringList> m_indexes;
    int m_unique = -1;
    bool m_hasExternal = false;
    QString m_selectColumns;
};

} // namespace vantu
