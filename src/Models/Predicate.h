#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace vantu {

class EntityDescription;

// A condition on the fields of one entity, evaluated by the store (never over objects in memory).
// Fields are named by their model names; values are always bound as SQL parameters.
//
//   Predicate::equal("userEmail", email)                  // an invalid QVariant matches absent values
//   Predicate::lessThan("timestamp", cutoff)              // strictly earlier
//   Predicate::greaterThanOrEqual("timestamp", start)     // at or after
//   Predicate::contains("polishedText", "50%_off")        // literal, case-sensitive
//   Predicate::containsIgnoringCaseAndDiacritics("rawTranscript", "cafe")   // finds "Café"
//   a && b, a || b, Predicate::constant(false)
class Predicate {
public:
    static Predicate equal(const QString& field, const QVariant& value);
    static Predicate lessThan(const QString& field, const QVariant& value);
    static Predicate greaterThanOrEqual(const QString& field, const QVariant& value);
    static Predicate contains(const QString& field, const QString& text);
    static Predicate containsIgnoringCaseAndDiacritics(const QString& field, const QString& text);
    static Predicate constant(bool value);

    friend Predicate operator&&(const Predicate& a, const Predicate& b);
    friend Predicate operator||(const Predicate& a, const Predicate& b);

    // SQL for the WHERE clause of `entity`'s table, appending the parameters to `bindings`.
    // Throws PersistenceError for a field the entity does not have.
    QString toSql(const EntityDescription& entity, QVariantList& bindings) const;

    struct Node;

private:
    explicit Predicate(std::shared_ptr<const Node> node);
    std::shared_ptr<const Node> m_node;
};

} // namespace vantu
