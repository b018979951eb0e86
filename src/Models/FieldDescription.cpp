#include "Models/FieldDescription.h"

#include "Foundation/Clock.h"
#include "Models/SqliteStatement.h"

#include <QUuid>
#include <cmath>

namespace vantu {

namespace {

// 2001-01-01 00:00:00 UTC in seconds since the Unix epoch.
constexpr qint64 referenceDateUnixSeconds = 978307200;

QString sqlLiteral(const QVariant& value, FieldType type)
{
    switch (type) {
    case FieldType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case FieldType::Int64:
        return QString::number(value.toLongLong());
    case FieldType::Double:
        return QString::number(value.toDouble(), 'g', 17);
    case FieldType::String: {
        QString text = value.toString();
        text.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    default:
        return {};
    }
}

} // namespace

FieldDescription::FieldDescription(const QString& name, FieldType type)
    : m_name(name)
    , m_column(QLatin1Char('Z') + name.toUpper())
    , m_type(type)
{
}

FieldDescription FieldDescription::toOne(const QString& name, const QString& targetEntity)
{
    FieldDescription field(name, FieldType::ToOne);
    field.m_optional = true;
    field.m_indexed = true;
    field.m_target = targetEntity;
    return field;
}

QVariant FieldDescription::initialValue() const
{
    if (m_defaultNow)
        return Clock::shared().now();
    return valueForNull();
}

QVariant FieldDescription::valueForNull() const
{
    if (m_default.isValid() || m_optional)
        return m_default;
    switch (m_type) {
    case FieldType::String:
        return QString(QLatin1String(""));
    case FieldType::Bool:
        return false;
    case FieldType::Int64:
        return qint64(0);
    case FieldType::Double:
        return 0.0;
    case FieldType::Date:
        return dateFromStored(0);
    case FieldType::Uuid:
        return QUuid();
    case FieldType::Data:
        return QByteArray("");
    case FieldType::ToOne:
        return {};
    }
    return {};
}

QVariant FieldDescription::toStorage(const QVariant& value) const
{
    if (!value.isValid())
        return {};
    switch (m_type) {
    case FieldType::String:
        return value.toString();
    case FieldType::Bool:
        return value.toBool() ? qint64(1) : qint64(0);
    case FieldType::Int64:
    case FieldType::ToOne:
        return value.toLongLong();
    case FieldType::Double:
        return value.toDouble();
    case FieldType::Date:
        return storedDate(value.toDateTime());
    case FieldType::Uuid: {
        const QUuid uuid = value.typeId() == QMetaType::QUuid ? value.toUuid() : QUuid(value.toString());
        return uuid.toString(QUuid::WithoutBraces).toUpper();
    }
    case FieldType::Data:
        return value.toByteArray();
    }
    return {};
}

QVariant FieldDescription::fromStorage(const SqliteStatement& statement, int column) const
{
    if (statement.isNull(column))
        return valueForNull();
    switch (m_type) {
    case FieldType::String:
        return statement.text(column);
    case FieldType::Bool:
        return statement.int64(column) != 0;
    case FieldType::Int64:
    case FieldType::ToOne:
        return statement.int64(column);
    case FieldType::Double:
        return statement.real(column);
    case FieldType::Date:
        return dateFromStored(statement.real(column));
    case FieldType::Uuid:
        return QUuid(statement.text(column));
    case FieldType::Data:
        return statement.blob(column);
    }
    return {};
}

bool FieldDescription::sameValue(const QVariant& a, const QVariant& b) const
{
    if (a.isValid() != b.isValid())
        return false;
    if (!a.isValid())
        return true;
    switch (m_type) {
    case FieldType::Date:
        return a.toDateTime().toMSecsSinceEpoch() == b.toDateTime().toMSecsSinceEpoch();
    case FieldType::Data:
        return a.toByteArray() == b.toByteArray();
    case FieldType::Uuid:
        return a.toUuid() == b.toUuid();
    case FieldType::String:
        return a.toString() == b.toString();
    case FieldType::Bool:
        return a.toBool() == b.toBool();
    case FieldType::Int64:
    case FieldType::ToOne:
        return a.toLongLong() == b.toLongLong();
    case FieldType::Double:
        return a.toDouble() == b.toDouble();
    }
    return false;
}

QString FieldDescription::columnDefinition(bool constantDefaultsOnly) const
{
    QString type;
    switch (m_type) {
    case FieldType::String:
    case FieldType::Uuid:
        type = QStringLiteral("TEXT");
        break;
    case FieldType::Bool:
    case FieldType::Int64:
    case FieldType::ToOne:
        type = QStringLiteral("INTEGER");
        break;
    case FieldType::Double:
    case FieldType::Date:
        type = QStringLiteral("REAL");
        break;
    case FieldType::Data:
        // External storage keeps the byte count here and the bytes in the entity's data table.
        type = m_external ? QStringLiteral("INTEGER") : QStringLiteral("BLOB");
        break;
    }
    QString definition = m_column + QLatin1Char(' ') + type;
    if (m_defaultNow && !constantDefaultsOnly)
        definition += QStringLiteral(" DEFAULT ((julianday('now') - 2451910.5) * 86400.0)");
    else if (m_default.isValid() && !sqlLiteral(m_default, m_type).isEmpty())
        definition += QStringLiteral(" DEFAULT ") + sqlLiteral(m_default, m_type);
    return definition;
}

double FieldDescription::storedDate(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch() - referenceDateUnixSeconds * 1000) / 1000.0;
}

QDateTime FieldDescription::dateFromStored(double seconds)
{
    if (!std::isfinite(seconds))
        seconds = 0;
    const double ms = std::round(seconds * 1000.0) + double(referenceDateUnixSeconds * 1000);
    return QDateTime::fromMSecsSinceEpoch(qint64(ms)).toLocalTime();
}

} // namespace vantu
