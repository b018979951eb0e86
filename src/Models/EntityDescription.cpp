#include "Models/EntityDescription.h"

namespace vantu {

EntityDescription::EntityDescription(QString name, QList<FieldDescription> fields,
                                     QList<RelationshipDescription> toMany, Factory factory,
                                     QList<QStringList> indexes)
    : m_name(std::move(name))
    , m_table(QLatin1Char('Z') + m_name.toUpper())
    , m_fields(std::move(fields))
    , m_relationships(std::move(toMany))
    , m_factory(std::move(factory))
    , m_indexes(std::move(indexes))
{
    QStringList columns{QStringLiteral("Z_PK")};
    for (int i = 0; i < m_fields.size(); ++i) {
        const FieldDescription& field = m_fields.at(i);
        if (field.isUnique()) {
            Q_ASSERT_X(m_unique < 0, "EntityDescription", "at most one unique field per entity");
            m_unique = i;
        }
        if (field.isExternal())
            m_hasExternal = true;
        columns << field.column();
    }
    m_selectColumns = columns.join(QStringLiteral(", "));
}

int EntityDescription::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name() == name)
            return i;
    }
    return -1;
}

int EntityDescription::relationshipIndex(const QString& name) const
{
    for (int i = 0; i < m_relationships.size(); ++i) {
        if (m_relationships.at(i).name == name)
            return i;
    }
    return -1;
}

} // namespace vantu
