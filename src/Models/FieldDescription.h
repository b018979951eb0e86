#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace vantu {

class SqliteStatement;

// The kind of value a stored field holds. In memory (PersistentModel's backing data): String →
// QString, Bool → bool, Int64 → qint64, Double → double, Date → QDateTime, Uuid → QUuid, Data →
// QByteArray, ToOne → the related row's primary key (qint64). An absent optional value is an invalid
// QVariant.
enum class FieldType { String, Bool, Int64, Double, Date, Uuid, Data, ToOne };

// One stored field of an entity, in schema order: its name (the model's property name), its column
// ("Z" + the name in upper case), its type and attributes. Built with the named constructors and
// the chained modifiers:
//   FieldDescription::string("word").unique()
//   FieldDescription::date("updatedAt").defaultNow()
//   FieldDescription::data("audioData").optional().externalStorage()
//   FieldDescription::toOne("mode", "DictationMode")
class FieldDescription {
public:
    static FieldDescription string(const QString& name) { return {name, FieldType::String}; }
    static FieldDescription boolean(const QString& name) { return {name, FieldType::Bool}; }
    static FieldDescription int64(const QString& name) { return {name, FieldType::Int64}; }
    static FieldDescription real(const QString& name) { return {name, FieldType::Double}; }
    static FieldDescription date(const QString& name) { return {name, FieldType::Date}; }
    static FieldDescription uuid(const QString& name) { return {name, FieldType::Uuid}; }
    static FieldDescription data(const QString& name) { return {name, FieldType::Data}; }
    // The to-one side of a relationship; the target's to-many side (RelationshipDescription)
    // names this field as its inverse and carries the delete rule.
    static FieldDescription toOne(const QString& name, const QString& targetEntity);

    FieldDescription& optional() { m_optional = true; return *this; }
    // At most one row per value; inserting an object with a stored value updates that row.
    FieldDescription& unique() { m_unique = true; return *this; }
    // Byte data kept outside the row: never read by fetches or counts, loaded on first access,
    // deleted with the row.
    FieldDescription& externalStorage() { m_external = true; return *this; }
    // An index for sorting and range conditions.
    FieldDescription& indexed() { m_indexed = true; return *this; }
    // The value of a row created without one (and of a stored NULL in a non-optional field).
    FieldDescription& defaultValue(const QVariant& value) { m_default = value; return *this; }
    // The current time as the default of a date field.
    FieldDescription& defaultNow() { m_defaultNow = true; return *this; }

    const QString& name() const { return m_name; }
    const QString& column() const { return m_column; }
    FieldType type() const { return m_type; }
    bool isOptional() const { return m_optional; }
    bool isUnique() const { return m_unique; }
    bool isExternal() const { return m_external; }
    bool isIndexed() const { return m_indexed; }
    bool isToOne() const { return m_type == FieldType::ToOne; }
    const QString& targetEntity() const { return m_target; }

    // The in-memory value a new, blank object starts with: the default, else absent for optional
    // fields, else the type's zero (empty string, false, 0, the current time for dates with
    // defaultNow(), the epoch otherwise).
    QVariant initialValue() const;
    // The in-memory value read for a stored NULL.
    QVariant valueForNull() const;

    // Model value → SQL parameter, and SQL column → model value.
    QVariant toStorage(const QVariant& value) const;
    QVariant fromStorage(const SqliteStatement& statement, int column) const;
    // Whether two in-memory values are the same (dates by instant, byte data by content).
    bool sameValue(const QVariant& a, const QVariant& b) const;

    // Column definition for CREATE TABLE / ALTER TABLE ADD COLUMN (without foreign-key clause).
    QString columnDefinition(bool constantDefaultsOnly) const;

    // Dates are stored as seconds (double) since 2001-01-01 00:00 UTC.
    static double storedDate(const QDateTime& date);
    static QDateTime dateFromStored(double seconds);

private:
    FieldDescription(const QString& name, FieldType type);

    QString m_name;
    QString m_column;
    FieldType m_type;
    bool m_optional = false;
    bool m_unique = false;
    bool m_external = false;
    bool m_indexed = false;
    bool m_defaultNow = false;
    QVariant m_default;
    QString m_target;
};

} // namespace vantu
