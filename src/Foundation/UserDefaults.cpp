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
#include <limits>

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
        // A finite value beyond float's range is not one this version wrote.
        if (ok && (!std::isfinite(d) || std::fabs(d) <= double(std::numeric_limits<float>::max())))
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

// Moves (or copies) `source` to a name beginning with `stem` that no file has yet: the stem
// itself, else the stem with "-2", "-3" … appended. Neither operation replaces an existing file,
// so two set-asides in the same second keep both copies.
bool setAside(const QString& source, const QString& stem, bool copy, QString* chosen, QString* error)
{
    constexpr int attempts = 1000;
    for (int n = 1; n <= attempts; ++n) {
        const QString candidate = n == 1 ? stem : stem + QLatin1Char('-') + QString::number(n);
        if (QFileInfo::exists(candidate))
            continue;
        QFile file(source);
        if (copy ? file.copy(candidate) : file.rename(candidate)) {
            *chosen = candidate;
            return true;
        }
        // Taken meanwhile by another writer: try the next name; any other failure is final.
        if (!QFileInfo::exists(candidate)) {
            *error = file.errorString();
            return false;
        }
    }
    *error = QStringLiteral("no free name");
    return false;
}

QString timeStamp()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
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
    QJsonObject root;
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
            root = document.object();
    }

    if (!problem.isEmpty()) {
        QString aside;
        QString error;
        const bool moved = setAside(m_filePath, m_filePath + QStringLiteral(".corrupt-") + timeStamp(), false, &aside, &error);
        // A file that could not be moved is never written over: it may be all that is left of
        // the user's settings.
        m_writeBlocked = !moved;
        qCWarning(lcUserDefaults).noquote()
            << "Settings file" << m_filePath << "could not be read (" << problem << "); "
            << (moved ? QStringLiteral("moved aside to ") + aside
                      : QStringLiteral("left in place (") + error + QStringLiteral("), settings are not saved"))
            << "and starting from the defaults";
        return;
    }

    const qint64 format = root.value(QStringLiteral("format")).toInteger(kFormatVersion);
    if (format > kFormatVersion) {
        m_newerFormat = format;
        qCWarning(lcUserDefaults).noquote() << "Settings file" << m_filePath << "has the newer format" << format
                                            << "; it is copied aside before the first write";
    }

    const QJsonObject values = root.value(QStringLiteral("values")).toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (auto value = decode(it.value())) {
            m_values.insert(it.key(), *value);
        } else {
            // Perhaps written by a newer version: kept as it is and written back unchanged.
            m_unreadable.insert(it.key(), it.value());
            qCWarning(lcUserDefaults).noquote() << "Keeping unreadable setting" << it.key() << "as it is";
        }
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
        m_unreadable.remove(key);
        m_dirty = true;
    }
    scheduleWrite();
    Q_EMIT changed(key);
}

void UserDefaults::remove(const QString& key)
{
    {
        QWriteLocker lock(&m_lock);
        if (!m_values.contains(key) && !m_unreadable.contains(key))
            return;
        m_values.remove(key);
        m_unreadable.remove(key);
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
    QJsonObject values;
    std::optional<qint64> newerFormat;
    {
        QWriteLocker lock(&m_lock);
        m_writeScheduled = false;
        if (!m_dirty)
            return true;
        if (m_writeBlocked) {
            if (!m_writeBlockReported)
                qCWarning(lcUserDefaults).noquote() << "Settings are not saved: the unreadable file" << m_filePath
                                                    << "could not be set aside";
            m_writeBlockReported = true;
            return false;
        }
        m_dirty = false;
        snapshot = m_values;
        values = m_unreadable;
        newerFormat = m_newerFormat;
    }

    // Nothing to keep when the file went away meanwhile.
    if (newerFormat && QFileInfo::exists(m_filePath)) {
        QString copy;
        QString error;
        const QString stem = m_filePath + QStringLiteral(".format%1-").arg(*newerFormat) + timeStamp();
        if (!setAside(m_filePath, stem, true, &copy, &error)) {
            qCWarning(lcUserDefaults).noquote() << "Settings are not saved: the file of the newer format"
                                                << m_filePath << "could not be copied aside:" << error;
            QWriteLocker lock(&m_lock);
            m_dirty = true;
            return false;
        }
        qCInfo(lcUserDefaults).noquote() << "Settings file of the newer format copied to" << copy;
        QWriteLocker lock(&m_lock);
        m_newerFormat.reset();
    }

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
