#include "Foundation/UserDefaults.h"

#include "Foundation/AppInfo.h"
#include "Foundation/Log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QThread>

#include <cmath>

VANTU_LOGGING_CATEGORY(lcUserDefaults, "UserDefaults")

namespace vantu {

namespace {

// The file keeps every value tagged with its type: {"bool": true}, {"int": "42"}, {"float": 0.4},
// {"double": 0.1}, {"string": "…"}, {"data": "<base64>"}, {"array": […]}, {"dict": {…}}.
// Integers are written as strings so that 64-bit values survive JSON's doubles.
constexpr int kFormatVersion = 1;

QVariant normalised(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::LongLong:
        return value;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return QVariant::fromValue<qint64>(value.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return QVariant::fromValue<qint64>(static_cast<qint64>(value.toULongLong()));
    case QMetaType::QStringList: {
        QVariantList list;
        for (const QString& s : value.toStringList())
            list.append(s);
        return list;
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant& v : value.toList())
            list.append(normalised(v));
        return list;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.begin(); it != source.end(); ++it)
            map.insert(it.key(), normalised(it.value()));
        return map;
    }
    case QMetaType::QVariantHash: {
        QVariantMap map;
        const QVariantHash source = value.toHash();
        for (auto it = source.begin(); it != source.end(); ++it)
            map.insert(it.key(), normalised(it.value()));
        return map;
    }
    default:
        if (value.canConvert<QString>())
            return value.toString();
        return {};
    }
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.metaType() != b.metaType())
        return false;
    if (a.metaType().id() == QMetaType::QVariantList) {
        const QVariantList la = a.toList(), lb = b.toList();
        if (la.size() != lb.size())
            return false;
        for (qsizetype i = 0; i < la.size(); ++i)
            if (!sameValue(la[i], lb[i]))
                return false;
        return true;
    }
    if (a.metaType().id() == QMetaType::QVariantMap) {
        const QVariantMap ma = a.toMap(), mb = b.toMap();
        if (ma.keys() != mb.keys())
            return false;
        for (auto it = ma.begin(); it != ma.end(); ++it)
            if (!sameValue(it.value(), mb.value(it.key())))
                return false;
        return true;
    }
    return a == b;
}

QJsonValue floating(double value)
{
    if (std::isfinite(value))
        return value;
    return QString::number(value);
}

QJsonObject encode(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return {{QStringLiteral("bool"), value.toBool()}};
    case QMetaType::LongLong:
        return {{QStringLiteral("int"), QString::number(value.toLongLong())}};
    case QMetaType::Float:
        return {{QStringLiteral("float"), floating(double(value.value<float>()))}};
    case QMetaType::Double:
        return {{QStringLiteral("double"), floating(value.toDouble())}};
    case QMetaType::QString:
        return {{QStringLiteral("string"), value.toString()}};
    case QMetaType::QByteArray:
        return {{QStringLiteral("data"), QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant& v : value.toList())
            array.append(encode(v));
        return {{QStringLiteral("array"), array}};
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            object.insert(it.key(), encode(it.value()));
        return {{QStringLiteral("dict"), object}};
    }
    default:
        return {};
    }
}

double decodeFloating(const QJsonValue& value, bool* ok)
{
    if (value.isDouble()) {
        *ok = true;
        return value.toDouble();
    }
    return value.toString().toDouble(ok);
}

std::optional<QVariant> decode(const QJsonValue& json)
{
    if (!json.isObject() || json.toObject().size() != 1)
        return std::nullopt;
    const QJsonObject object = json.toObject();
    const QString tag = object.begin().key();
    const QJsonValue value = object.begin().value();
    bool ok = false;
    if (tag == QLatin1String("bool") && value.isBool())
        return QVariant(value.toBool());
    if (tag == QLatin1String("int")) {
        const qint64 n = value.toString().toLongLong(&ok);
        if (ok)
            return QVariant::fromValue<qint64>(n);
    } else if (tag == QLatin1String("float")) {
        const double d = decodeFloating(value, &ok);
        if (ok)
            return QVariant::fromValue<float>(static_cast<float>(d));
    } else if (tag == QLatin1String("double")) {
        const double d = decodeFloating(value, &ok);
        if (ok)
            return QVariant(d);
    } else if (tag == QLatin1String("string") && value.isString()) {
        return QVariant(value.toString());
    } else if (tag == QLatin1String("data") && value.isString()) {
        auto result = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
        if (result)
            return QVariant(*result);
    } else if (tag == QLatin1String("array") && value.isArray()) {
        QVariantList list;
        for (const QJsonValue& item : value.toArray()) {
            auto decoded = decode(item);
            if (!decoded)
                return std::nullopt;
            list.append(*decoded);
        }
        return list;
    } else if (tag == QLatin1String("dict") && value.isObject()) {
        QVariantMap map;
        const QJsonObject dict = value.toObject();
        for (auto it = dict.begin(); it != dict.end(); ++it) {
            auto decoded = decode(it.value());
            if (!decoded)
                return std::nullopt;
            map.insert(it.key(), *decoded);
        }
        return map;
    }
    return std::nullopt;
}

bool isNumber(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

UserDefaults& UserDefaults::standard()
{
    static UserDefaults* instance = [] {
        auto* defaults = new UserDefaults(AppInfo::configDirectory() + QStringLiteral("/settings.json"));
        if (auto* app = QCoreApplication::instance()) {
            if (defaults->thread() != app->thread())
                defaults->moveToThread(app->thread());
        }
        // Written once more when the application object goes away; the object itself lives on
        // for code that still reads settings during shutdown.
        qAddPostRoutine([] { UserDefaults::standard().flush(); });
        return defaults;
    }();
    return *instance;
}

UserDefaults::UserDefaults(QString filePath, QObject* parent)
    : QObject(parent)
    , m_filePath(std::move(filePath))
{
    load();
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { flush(); });
}

UserDefaults::~UserDefaults()
{
    flush();
}

void UserDefaults::load()
{
    QFile file(m_filePath);
    if (!file.exists())
        return;

    QString problem;
    QJsonObject values;
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        file.close();
        if (error.error != QJsonParseError::NoError)
            problem = error.errorString();
        else if (!document.isObject() || !document.object().value(QStringLiteral("values")).isObject())
            problem = QStringLiteral("not a settings file");
        else
            values = document.object().value(QStringLiteral("values")).toObject();
    }

    if (!problem.isEmpty()) {
        const QString aside = m_filePath + QStringLiteral(".corrupt-")
            + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        const bool moved = QFile::rename(m_filePath, aside);
        qCWarning(lcUserDefaults).noquote()
            << "Settings file" << m_filePath << "could not be read (" << problem << "); "
            << (moved ? QStringLiteral("moved aside to ") + aside : QStringLiteral("left in place"))
            << "and starting from the defaults";
        return;
    }

    for (auto it = values.begin(); it != values.end(); ++it) {
        if (auto value = decode(it.value()))
            m_values.insert(it.key(), *value);
        else
            qCWarning(lcUserDefaults).noquote() << "Ignoring unreadable setting" << it.key();
    }
}

QVariant UserDefaults::object(const QString& key) const
{
    QReadLocker lock(&m_lock);
    auto it = m_values.constFind(key);
    if (it != m_values.constEnd())
        return *it;
    return m_registered.value(key);
}

bool UserDefaults::hasStoredValue(const QString& key) const
{
    QReadLocker lock(&m_lock);
    return m_values.contains(key);
}

bool UserDefaults::boolForKey(const QString& key) const
{
    const QVariant v = object(key);
    if (isNumber(v))
        return v.toDouble() != 0;
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("true") || s == QLatin1String("yes") || s.toLongLong() != 0;
    }
    return false;
}

qint64 UserDefaults::integerForKey(const QString& key) const
{
    const QVariant v = object(key);
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float) {
        const double d = v.toDouble();
        return std::isfinite(d) ? static_cast<qint64>(d) : 0;
    }
    if (isNumber(v))
        return v.toLongLong();
    if (v.metaType().id() == QMetaType::QString) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok && std::isfinite(d) ? static_cast<qint64>(d) : 0;
    }
    return 0;
}

double UserDefaults::doubleForKey(const QString& key) const
{
    const QVariant v = object(key);
    if (v.metaType().id() == QMetaType::Float)
        return double(v.value<float>());
    if (isNumber(v))
        return v.toDouble();
    if (v.metaType().id() == QMetaType::QString)
        return v.toString().trimmed().toDouble();
    return 0;
}

float UserDefaults::floatForKey(const QString& key) const
{
    return static_cast<float>(doubleForKey(key));
}

std::optional<QString> UserDefaults::stringForKey(const QString& key) const
{
    const QVariant v = object(key);
    if (v.metaType().id() == QMetaType::QString)
        return v.toString();
    return std::nullopt;
}

std::optional<QByteArray> UserDefaults::dataForKey(const QString& key) const
{
    const QVariant v = object(key);
    if (v.metaType().id() == QMetaType::QByteArray)
        return v.toByteArray();
    return std::nullopt;
}

std::optional<QVariantList> UserDefaults::arrayForKey(const QString& key) const
{
    const QVariant v = object(key);
    if (v.metaType().id() == QMetaType::QVariantList)
        return v.toList();
    return std::nullopt;
}

std::optional<QVariantMap> UserDefaults::dictionaryForKey(const QString& key) const
{
    const QVariant v = object(key);
    if (v.metaType().id() == QMetaType::QVariantMap)
        return v.toMap();
    return std::nullopt;
}

void UserDefaults::set(const QString& key, const QVariant& value)
{
    if (!value.isValid()) {
        remove(key);
        return;
    }
    const QVariant stored = normalised(value);
    if (!stored.isValid()) {
        qCWarning(lcUserDefaults).noquote() << "Refusing to store a value of type" << value.typeName()
                                            << "for" << key;
        return;
    }
    {
        QWriteLocker lock(&m_lock);
        auto it = m_values.constFind(key);
        if (it != m_values.constEnd() && sameValue(*it, stored))
            return;
        m_values.insert(key, stored);
        m_dirty = true;
    }
    scheduleWrite();
    Q_EMIT changed(key);
}

void UserDefaults::remove(const QString& key)
{
    {
        QWriteLocker lock(&m_lock);
        if (!m_values.contains(key))
            return;
        m_values.remove(key);
        m_dirty = true;
    }
    scheduleWrite();
    Q_EMIT changed(key);
}

void UserDefaults::registerDefaults(const QVariantMap& defaults)
{
    QWriteLocker lock(&m_lock);
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        const QVariant value = normalised(it.value());
        if (value.isValid())
            m_registered.insert(it.key(), value);
    }
}

QVariantMap UserDefaults::registeredDefaults() const
{
    QReadLocker lock(&m_lock);
    return m_registered;
}

QVariantMap UserDefaults::storedValues() const
{
    QReadLocker lock(&m_lock);
    return m_values;
}

void UserDefaults::scheduleWrite()
{
    {
        QWriteLocker lock(&m_lock);
        if (m_writeScheduled)
            return;
        m_writeScheduled = true;
    }
    QMetaObject::invokeMethod(this, [this] { flush(); }, Qt::QueuedConnection);
}

bool UserDefaults::flush()
{
    QVariantMap snapshot;
    {
        QWriteLocker lock(&m_lock);
        m_writeScheduled = false;
        if (!m_dirty)
            return true;
        m_dirty = false;
        snapshot = m_values;
    }

    QJsonObject values;
    for (auto it = snapshot.begin(); it != snapshot.end(); ++it)
        values.insert(it.key(), encode(it.value()));
    const QJsonObject root{{QStringLiteral("format"), kFormatVersion}, {QStringLiteral("values"), values}};

    const QFileInfo info(m_filePath);
    AppInfo::ensurePrivateDirectory(info.absolutePath());
    QSaveFile file(m_filePath);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ok = file.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) >= 0 && file.commit();
    }
    if (!ok) {
        qCWarning(lcUserDefaults).noquote() << "Could not write settings to" << m_filePath << ":"
                                            << file.errorString();
        QWriteLocker lock(&m_lock);
        m_dirty = true;
        return false;
    }
    QWriteLocker lock(&m_lock);
    ++m_writeCount;
    return true;
}

int UserDefaults::writeCount() const
{
    QReadLocker lock(&m_lock);
    return m_writeCount;
}

} // namespace vantu
