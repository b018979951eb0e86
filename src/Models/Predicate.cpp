#include "Models/Predicate.h"

#include "Models/EntityDescription.h"
#include "Models/PersistenceError.h"
#include "Models/SearchFolding.h"

namespace vantu {

struct Predicate::Node {
    enum class Kind { Equal, LessThan, GreaterThanOrEqual, Contains, ContainsFolded, Constant, And, Or };
    Kind kind;
    QString field;
    QVariant value;
    std::shared_ptr<const Node> left;
    std::shared_ptr<const Node> right;
};

namespace {

using Node = Predicate::Node;

const FieldDescription& lookUp(const EntityDescription& entity, const QString& name)
{
    const int index = entity.fieldIndex(name);
    if (index < 0 || entity.field(index).isExternal())
        throw PersistenceError(QStringLiteral("%1 has no field %2 usable in a condition").arg(entity.name(), name));
    return entity.field(index);
}

QString render(const Node& node, const EntityDescription& entity, QVariantList& bindings)
{
    auto parameter = [&bindings](const QVariant& value) {
        bindings.append(value);
        return QLatin1Char('?') + QString::number(bindings.size());
    };
    switch (node.kind) {
    case Node::Kind::Constant:
        return node.value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case Node::Kind::And:
        return QLatin1Char('(') + render(*node.left, entity, bindings) + QStringLiteral(" AND ")
            + render(*node.right, entity, bindings) + QLatin1Char(')');
    case Node::Kind::Or:
        return QLatin1Char('(') + render(*node.left, entity, bindings) + QStringLiteral(" OR ")
            + render(*node.right, entity, bindings) + QLatin1Char(')');
    case Node::Kind::Equal: {
        const FieldDescription& field = lookUp(entity, node.field);
        // IS compares NULL with NULL as equal, so an absent value selects absent fields.
        return field.column() + QStringLiteral(" IS ") + parameter(field.toStorage(node.value));
    }
    case Node::Kind::LessThan: {
        const FieldDescription& field = lookUp(entity, node.field);
        return field.column() + QStringLiteral(" < ") + parameter(field.toStorage(node.value));
    }
    case Node::Kind::GreaterThanOrEqual: {
        const FieldDescription& field = lookUp(entity, node.field);
        return field.column() + QStringLiteral(" >= ") + parameter(field.toStorage(node.value));
    }
    case Node::Kind::Contains: {
        const FieldDescription& field = lookUp(entity, node.field);
        // instr() looks for the text itself: no character of it is a wildcard.
        return QStringLiteral("instr(%1, %2) > 0").arg(field.column(), parameter(node.value.toString()));
    }
    case Node::Kind::ContainsFolded: {
        const FieldDescription& field = lookUp(entity, node.field);
        return QStringLiteral("instr(vantu_fold(%1), %2) > 0")
            .arg(field.column(), parameter(SearchFolding::fold(node.value.toString())));
    }
    }
    return QStringLiteral("0");
}

} // namespace

Predicate::Predicate(std::shared_ptr<const Node> node)
    : m_node(std::move(node))
{
}

Predicate Predicate::equal(const QString& field, const QVariant& value)
{
    return Predicate(std::make_shared<const Node>(Node{Node::Kind::Equal, field, value, {}, {}}));
}

Predicate Predicate::lessThan(const QString& field, const QVariant& value)
{
    return Predicate(std::make_shared<const Node>(Node{Node::Kind::LessThan, field, value, {}, {}}));
}

Predicate Predicate::greaterThanOrEqual(const QString& field, const QVariant& value)
{
    return Predicate(std::make_shared<const Node>(Node{Node::Kind::GreaterThanOrEqual, field, value, {}, {}}));
}

Predicate Predicate::contains(const QString& field, const QString& text)
{
    return Predicate(std::make_shared<const Node>(Node{Node::Kind::Contains, field, text, {}, {}}));
}

Predicate Predicate::containsIgnoringCaseAndDiacritics(const QString& field, const QString& text)
{
    return Predicate(std::make_shared<const Node>(Node{Node::Kind::ContainsFolded, field, text, {}, {}}));
}

Predicate Predicate::constant(bool value)
{
    return Predicate(std::make_shared<const Node>(Node{Node::Kind::Constant, {}, value, {}, {}}));
}

Predicate operator&&(const Predicate& a, const Predicate& b)
{
    return Predicate(std::make_shared<const Predicate::Node>(
        Predicate::Node{Predicate::Node::Kind::And, {}, {}, a.m_node, b.m_node}));
}

Predicate operator||(const Predicate& a, const Predicate& b)
{
    return Predicate(std::make_shared<const Predicate::Node>(
        Predicate::Node{Predicate::Node::Kind::Or, {}, {}, a.m_node, b.m_node}));
}

QString Predicate::toSql(const EntityDescription& entity, QVariantList& bindings) const
{
    return render(*m_node, entity, bindings);
}

} // namespace vantu
