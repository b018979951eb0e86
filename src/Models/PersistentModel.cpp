#include "Models/PersistentModel.h"

#include "Models/ModelContext.h"
#include "Models/PersistenceError.h"

namespace vantu {

PersistentModel::PersistentModel(const EntityDescription& entity)
    : m_entity(&entity)
{
    const qsizetype count = entity.fields().size();
    m_values.reserve(count);
    m_external.fill(External::Absent, count);
    m_externalDirty.fill(false, count);
    m_related.resize(count);
    for (const FieldDescription& field : entity.fields())
        m_values.append(field.isExternal() ? QVariant() : field.initialValue());
}

PersistentModel::~PersistentModel() = default;

ModelContext* PersistentModel::modelContext() const
{
    return m_context.data();
}

bool PersistentModel::hasChanges() const
{
    return m_state == State::PendingInsert || m_state == State::PendingDelete || m_dirty;
}

QVariant PersistentModel::value(int field) const
{
    return m_values.at(field);
}

void PersistentModel::setValue(int field, const QVariant& value)
{
    const FieldDescription& description = m_entity->field(field);
    Q_ASSERT(!description.isExternal() && !description.isToOne());
    if (description.sameValue(m_values.at(field), value))
        return;
    m_values[field] = value;
    noteChanged(description.name());
}

std::optional<QByteArray> PersistentModel::externalData(int field) const
{
    switch (m_external[field]) {
    case External::Absent:
        return std::nullopt;
    case External::Loaded:
        return m_values.at(field).toByteArray();
    case External::Unloaded:
        break;
    }
    if (!m_context)
        return std::nullopt;
    return m_context->loadExternal(const_cast<PersistentModel*>(this), field);
}

void PersistentModel::setExternalData(int field, const std::optional<QByteArray>& data)
{
    if (m_external[field] == External::Absent && !data)
        return;
    if (m_external[field] == External::Loaded && data && m_values.at(field).toByteArray() == *data)
        return;
    m_external[field] = data ? External::Loaded : External::Absent;
    m_values[field] = data ? QVariant(*data) : QVariant();
    m_externalDirty[field] = true;
    noteChanged(m_entity->field(field).name());
}

std::shared_ptr<PersistentModel> PersistentModel::relatedObject(int field) const
{
    if (m_related[field])
        return m_related[field];
    const QVariant key = m_values.at(field);
    if (!key.isValid() || !m_context)
        return nullptr;
    auto target = m_context->resolve(m_entity->field(field).targetEntity(), key.toLongLong());
    const_cast<PersistentModel*>(this)->m_related[field] = target;
    return target;
}

void PersistentModel::setRelatedObject(int field, const std::shared_ptr<PersistentModel>& target)
{
    const FieldDescription& description = m_entity->field(field);
    Q_ASSERT(description.isToOne());
    const std::shared_ptr<PersistentModel> old = relatedObject(field);
    if (old == target)
        return;
    if (target && target->m_entity->name() != description.targetEntity())
        throw PersistenceError(QStringLiteral("%1.%2 cannot hold a %3")
                                   .arg(m_entity->name(), description.name(), target->m_entity->name()));
    if (target && target->m_context && m_context && target->m_context != m_context)
        throw PersistenceError(QStringLiteral("Objects of two contexts cannot be related"));

    auto self = shared_from_this();
    if (old)
        old->m_detachedChildren.removeAll(self);
    if (target && !m_context && target->m_context)
        target->m_context->insert(self);
    else if (target && m_context && !target->m_context)
        m_context->insert(target);
    else if (target && !m_context && !target->m_context)
        target->m_detachedChildren.append(self);

    m_related[field] = target;
    m_values[field] = target && target->m_primaryKey > 0 ? QVariant(target->m_primaryKey) : QVariant();
    noteChanged(description.name());

    // The inverse lists changed: the list's name is in the target entity's description.
    QString inverse;
    if (const PersistentModel* other = target ? target.get() : old.get()) {
        for (const RelationshipDescription& relationship : other->entity().relationships()) {
            if (relationship.targetEntity == m_entity->name() && relationship.inverseField == description.name())
                inverse = relationship.name;
        }
    }
    if (!inverse.isEmpty()) {
        if (old)
            Q_EMIT old->fieldChanged(inverse);
        if (target)
            Q_EMIT target->fieldChanged(inverse);
    }
}

QList<std::shared_ptr<PersistentModel>> PersistentModel::relatedObjects(int relationship) const
{
    const RelationshipDescription& description = m_entity->relationships().at(relationship);
    auto* self = const_cast<PersistentModel*>(this);
    if (m_context && m_state != State::Deleted)
        return m_context->children(self, description);
    QList<std::shared_ptr<PersistentModel>> result;
    for (const auto& child : m_detachedChildren) {
        if (child->m_entity->name() != description.targetEntity)
            continue;
        const int inverse = child->m_entity->fieldIndex(description.inverseField);
        if (inverse >= 0 && child->m_related[inverse].get() == this)
            result.append(child);
    }
    return result;
}

void PersistentModel::noteChanged(const QString& field)
{
    if (m_context && m_state != State::Deleted)
        m_context->noteChanged(this);
    Q_EMIT fieldChanged(field);
}

} // namespace vantu
