#pragma once

#include <QString>
#include <QUrl>

namespace vantu {

// Plays Vantu's three short sounds: when recording starts, when it stops, and on an error. The
// Boolean setting "enableSoundEffects" switches them all off (absent counts as off). Sounds are
// loaded once, on first use; touch them at launch with preload() so the first dictation does not
// wait. Playing never waits for the sound.
class SoundEffectPlayer {
public:
    enum class Effect { recordingStart, recordingStop, error };

    // The sound of each effect (a WAV resource).
    static QUrl soundURL(Effect effect);

    // Loads the sounds now (on the GUI thread).
    static void preload();
    // Plays the effect when sound effects are on and its sound loaded. Safe from any thread.
    static void play(Effect effect);

    // True when the effect's sound loaded and can play.
    static bool isLoaded(Effect effect);
    // True while the effect is playing.
    static bool isPlaying(Effect effect);
};

} // namespace vantu
