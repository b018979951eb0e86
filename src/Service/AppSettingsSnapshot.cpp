#include "Service/AppSettingsSnapshot.h"

#include "Foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>

namespace vantu {
namespace {

struct SnapshotState {
    QMutex lock;
    QString headerValue;
    bool hasValue = false;
    bool isObserving = false;
};

SnapshotState& state()
{
    static SnapshotState instance;
    return instance;
}

bool boolReading(const UserDefaults& defaults, const QString& key)
{
    return defaults.boolForKey(key);
}

// The stored object when it is a Boolean, else `fallback`.
bool booleanObject(const UserDefaults& defaults, const QString& key, bool fallback)
{
    const QVariant value = defaults.object(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return fallback;
}

// A string, or a number in its text form; anything else (or nothing) gives the fallback.
QString stringReading(const UserDefaults& defaults, const QString& key, const QString& fallback)
{
    const QVariant value = defaults.object(key);
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return QString::number(value.toDouble());
    default:
        return fallback;
    }
}

} // namespace

QString AppSettingsSnapshot::build(const UserDefaults& defaults)
{
    qint64 retentionDays = defaults.integerForKey(QStringLiteral("retentionDays"));
    if (retentionDays <= 0)
        retentionDays = 90;

    QJsonObject object;
    object.insert(QStringLiteral("screenContextEnabled"), boolReading(defaults, QStringLiteral("screenContextEnabled")));
    object.insert(QStringLiteral("alwaysListening"), boolReading(defaults, QStringLiteral("alwaysListening")));
    object.insert(QStringLiteral("showIndicatorMicLabel"), boolReading(defaults, QStringLiteral("showIndicatorMicLabel")));
    object.insert(QStringLiteral("showIndicatorModeLabel"),
                  booleanObject(defaults, QStringLiteral("showIndicatorModeLabel"), true));
    object.insert(QStringLiteral("enableSoundEffects"), boolReading(defaults, QStringLiteral("enableSoundEffects")));
    object.insert(QStringLiteral("saveAudioRecording"),
                  booleanObject(defaults, QStringLiteral("saveAudioRecording"), true));
    object.insert(QStringLiteral("showInDock"), boolReading(defaults, QStringLiteral("showInDock")));
    object.insert(QStringLiteral("speechLanguage"),
                  stringReading(defaults, QStringLiteral("speechLanguage"), QStringLiteral("zh-TW")));
    object.insert(QStringLiteral("appearanceMode"),
                  stringReading(defaults, QStringLiteral("appearanceMode"), QStringLiteral("system")));
    object.insert(QStringLiteral("polishProvider"),
                  stringReading(defaults, QStringLiteral("llmProvider"), QStringLiteral("gemini")));
    object.insert(QStringLiteral("sttProvider"),
                  stringReading(defaults, QStringLiteral("sttProvider"), QStringLiteral("openai")));
    object.insert(QStringLiteral("systemVolumeMode"),
                  stringReading(defaults, QStringLiteral("systemVolumeMode"), QStringLiteral("off")));
    object.insert(QStringLiteral("retentionDays"), retentionDays);
    object.insert(QStringLiteral("onboardingCompleted"), boolReading(defaults, QStringLiteral("onboardingCompleted")));

    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    if (json.isEmpty())
        return {};
    return QString::fromLatin1(json.toBase64());
}

QString AppSettingsSnapshot::build()
{
    return build(UserDefaults::standard());
}

QString AppSettingsSnapshot::headerValue()
{
    SnapshotState& s = state();
    QMutexLocker lock(&s.lock);
    if (!s.hasValue) {
        // The first computation runs under the lock, so it happens exactly once.
        s.headerValue = build();
        s.hasValue = true;
    }
    return s.headerValue;
}

void AppSettingsSnapshot::refresh()
{
    QString value = build();
    SnapshotState& s = state();
    QMutexLocker lock(&s.lock);
    s.headerValue = std::move(value);
    s.hasValue = true;
}

void AppSettingsSnapshot::startObserving()
{
    SnapshotState& s = state();
    {
        QMutexLocker lock(&s.lock);
        if (s.isObserving)
            return;
        s.isObserving = true;
    }
    // Every change rebuilds the text, whatever the key. The application object is the context, so
    // the handler runs on the GUI thread and is never removed.
    QObject::connect(&UserDefaults::standard(), &UserDefaults::changed, QCoreApplication::instance(),
                     [](const QString&) { refresh(); });
}

} // namespace vantu
