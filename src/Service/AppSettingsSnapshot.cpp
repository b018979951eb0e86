#include "Service/AppSettingsSnapshot.h"

#include "Foundation/SettingsKeys.h"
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

} // namespace

QString AppSettingsSnapshot::build(const UserDefaults& defaults)
{
    using namespace SettingsKeys;
    QJsonObject object;
    object.insert(QStringLiteral("screenContextEnabled"), screenContextEnabled.value(defaults));
    object.insert(QStringLiteral("alwaysListening"), alwaysListening.value(defaults));
    object.insert(QStringLiteral("showIndicatorMicLabel"), showIndicatorMicLabel.value(defaults));
    object.insert(QStringLiteral("showIndicatorModeLabel"), showIndicatorModeLabel.value(defaults));
    object.insert(QStringLiteral("enableSoundEffects"), enableSoundEffects.value(defaults));
    object.insert(QStringLiteral("saveAudioRecording"), saveAudioRecording.value(defaults));
    object.insert(QStringLiteral("showInDock"), showInDock.value(defaults));
    object.insert(QStringLiteral("speechLanguage"), speechLanguage.value(defaults));
    // The snapshot reports an appearance never chosen as "system" (the setting's own default is "系統").
    object.insert(QStringLiteral("appearanceMode"),
                  appearanceMode.optionalValue(defaults).value_or(QStringLiteral("system")));
    object.insert(QStringLiteral("polishProvider"), llmProvider.value(defaults));
    object.insert(QStringLiteral("sttProvider"), sttProvider.value(defaults));
    object.insert(QStringLiteral("systemVolumeMode"), systemVolumeMode.value(defaults));
    object.insert(QStringLiteral("retentionDays"), retentionDays.value(defaults));
    object.insert(QStringLiteral("onboardingCompleted"), onboardingCompleted.value(defaults));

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
