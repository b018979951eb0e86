#pragma once

#include "Models/EntityDescription.h"
#include "Models/PersistentIdentifier.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <memory>
#include <optional>

namespace vantu {

class ModelContext;

// Base of every persistent model type. An object holds only its stored fields (the backing data);
// typed getters and setters of the subclass read and write them through value()/setValue() and
// friends, and nothing else happens on a write: no setter touches `updatedAt`.
//
// Objects are shared (std::shared_ptr) and belong to the context that fetched or inserted them;
// they are used on that context's thread. A context holds at most one object per row, so every
// holder of a row sees the same values. Writing a field that changes its value emits
// fieldChanged(name) and marks the object for the next save of its context; a to-many list emits
// fieldChanged(list name) when a member joins or leaves it.
class PersistentModel : public QObject, public std::enable_shared_from_this<PersistentModel> {
    Q_OBJECT
public:
    ~PersistentModel() override;

    const EntityDescription& entity() const { return *m_entity; }
    // Invalid until the object's row has been written (by a save, or by a fetch in its context
    // that writes pending changes first); permanent once saved.
    PersistentIdentifier persistentModelID() const { return {m_entity->name(), m_primaryKey}; }
    // The owning context; null before insertion and after its deletion was saved.
    ModelContext* modelContext() const;
    // Removed from its context, saved or not.
    bool isRemoved() const { return m_state == State::PendingDelete || m_state == State::Deleted; }
    // Has changes that its context has not saved (a new object, a changed field, a deletion).
    bool hasChanges() const;
    // What lists tell items apart by: the persistent identifier, unless a model says otherwise.
    virtual QVariant listIdentity() const { return QVariant::fromValue(persistentModelID()); }

Q_SIGNALS:
    void fieldChanged(const QString& field);

protected:
    // Tag of the constructors that make blank objects for fetched rows.
    struct Blank {};

    explicit PersistentModel(const EntityDescription& entity);

    // Stored fields by their index in the entity. Absent optional values are invalid QVariants.
    QVariant value(int field) const;
    void setValue(int field, const QVariant& value);
    std::optional<QString> optionalString(int field) const
    {
        const QVariant v = value(field);
        return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
    }
    void setOptionalString(int field, const std::optional<QString>& text)
    {
        setValue(field, text ? QVariant(*text) : QVariant());
    }
    // External-storage byte fields: loaded on first access.
    std::optional<QByteArray> externalData(int field) const;
    void setExternalData(int field, const std::optional<QByteArray>& data);
    // To-one relationship fields. Setting one puts this object into the target's to-many list;
    // when one of the two is in a context, the other is inserted into it too.
    std::shared_ptr<PersistentModel> relatedObject(int field) const;
    void setRelatedObject(int field, const std::shared_ptr<PersistentModel>& target);
    // A to-many relationship by its index, in the store's order.
    QList<std::shared_ptr<PersistentModel>> relatedObjects(int relationship) const;

    template <class T>
    std::shared_ptr<T> related(int field) const
    {
        return std::static_pointer_cast<T>(relatedObject(field));
    }
    template <class T>
    QList<std::shared_ptr<T>> relatedList(int relationship) const
    {
        QList<std::shared_ptr<T>> result;
        for (const auto& object : relatedObjects(relationship))
            result.append(std::static_pointer_cast<T>(object));
        return result;
    }

private:
    friend class ModelContext;

    enum class State { Transient, PendingInsert, Persisted, PendingDelete, Deleted };
    enum class External : quint8 { Absent, Unloaded, Loaded };

    void noteChanged(const QString& field);

    const EntityDescription* m_entity;
    QVariantList m_values;
    QList<External> m_external;
    QList<bool> m_externalDirty;
    QList<std::shared_ptr<PersistentModel>> m_related;
    QList<std::shared_ptr<PersistentModel>> m_detachedChildren;
    QPointer<ModelContext> m_context;
    State m_state = State::Transient;
    qint64 m_primaryKey = 0;
    bool m_dirty = false;
    bool m_hasUnflushedOperation = false;
};

} // namespace vantu
