#include "Audio/SoundEffectPlayer.h"

#include "Foundation/SettingsKeys.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QSoundEffect>
#include <QThread>

namespace vantu {

namespace {

using Effect = SoundEffectPlayer::Effect;

// The loaded sounds, built once on the GUI thread; they live as long as the application object.
QHash<int, QPointer<QSoundEffect>>& soundEffects()
{
    static QHash<int, QPointer<QSoundEffect>> effects = [] {
        QHash<int, QPointer<QSoundEffect>> table;
        for (Effect effect : {Effect::recordingStart, Effect::recordingStop, Effect::error}) {
            auto* sound = new QSoundEffect(QCoreApplication::instance());
            sound->setSource(SoundEffectPlayer::soundURL(effect));
            table.insert(int(effect), sound);
        }
        return table;
    }();
    return effects;
}

bool onGuiThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

QSoundEffect* soundOf(Effect effect)
{
    if (!onGuiThread())
        return nullptr;
    QSoundEffect* sound = soundEffects().value(int(effect));
    if (!sound || sound->status() == QSoundEffect::Error)
        return nullptr;
    return sound;
}

} // namespace

QUrl SoundEffectPlayer::soundURL(Effect effect)
{
    switch (effect) {
    case Effect::recordingStart: return QUrl(QStringLiteral("qrc:/sounds/recording-start.wav"));
    case Effect::recordingStop: return QUrl(QStringLiteral("qrc:/sounds/recording-stop.wav"));
    case Effect::error: return QUrl(QStringLiteral("qrc:/sounds/error.wav"));
    }
    return {};
}

void SoundEffectPlayer::preload()
{
    if (!onGuiThread()) {
        if (QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] { preload(); }, Qt::QueuedConnection);
        return;
    }
    soundEffects();
}

void SoundEffectPlayer::play(Effect effect)
{
    if (!onGuiThread()) {
        if (QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), [effect] { play(effect); }, Qt::QueuedConnection);
        return;
    }
    if (!SettingsKeys::enableSoundEffects.value())
        return;
    if (QSoundEffect* sound = soundOf(effect))
        sound->play();
}

bool SoundEffectPlayer::isLoaded(Effect effect)
{
    QSoundEffect* sound = soundOf(effect);
    return sound && sound->isLoaded();
}

bool SoundEffectPlayer::isPlaying(Effect effect)
{
    QSoundEffect* sound = soundOf(effect);
    return sound && sound->isPlaying();
}

} // namespace vantu
