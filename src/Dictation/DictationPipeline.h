#pragma once

#include "Audio/CapturedAudio.h"
#include "Foundation/CancellationToken.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

namespace vantu {

class AuthManager;
class DictationRecord;
class DictationRecorder;
class ModelContext;
class PolishService;
class TranscriptionService;

// The processing of one dictation after its stop: encodes the captured audio off the GUI thread,
// gathers the glossary and the languages, has the speech transcribed, rejects implausible
// transcripts, has the transcript polished (falling back to the raw transcript when the polish
// fails or looks unsafe), and keeps the dictation in the history. What becomes of the text (the
// paste, the copy prompt, the error on the indicator) is the caller's: the run only says how it
// ended. Its log lines are the orchestrator's ("ai.vantu.app.Orchestrator").
//
// A run belongs to one dictation. After every await it asks `Input::isCurrent`; once that answers
// false (the dictation was cancelled or has ended, or its owner is gone) the run ends at once as
// `abandoned`, without touching this object, the store or the caller again. The pipeline itself
// may be gone by then: a run keeps everything it needs after an await in its own frame.
//
// GUI thread only. Exceptions that no step expects (a failing recorder, a throwing observer of the
// history) propagate to the caller.
class DictationPipeline {
public:
    // What the run needs of the dictation's mode, copied when the processing begins.
    struct ModeParameters {
        QString name;
        std::optional<QString> languageCode;
        std::optional<QString> outputLanguage;
        QString customInstructions;
    };

    struct Input {
        CapturedAudio captured;
        // The recording's length in seconds, as the stop measured it.
        double duration = 0.0;
        // The dictation's mode; absent: no mode applies.
        std::optional<ModeParameters> mode;
        // The display name of the application in front at the start; absent when none was found.
        std::optional<QString> sourceApp;
        // The source of the glossary and the destination of the history record; null: neither.
        ModelContext* modelContext = nullptr;
        // Fired by the caller's cancel: the request in flight is aborted.
        CancellationToken cancellation;
        // True while the dictation is still the current one and was not cancelled.
        std::function<bool()> isCurrent;
        // The text read from the screen so far; read once, when the polish is prepared.
        std::function<std::optional<QString>()> screenContext;
        // Told the raw transcript the moment it arrives (before it is judged).
        std::function<void(const QString&)> transcriptArrived;
    };

    struct Outcome {
        enum class Kind {
            text,      // `text` is to be inserted; `record` holds the history record, when one was made
            discarded, // nothing to insert (`discardReason`)
            failed,    // the transcription failed; `error` is its description, for the user
            abandoned, // the dictation ended or was cancelled meanwhile: nothing is left to do
        };
        enum class DiscardReason { noSpeech, encodingFailed, implausibleTranscript };

        Kind kind = Kind::abandoned;
        // The raw transcript, when one arrived.
        QString transcript;
        // The final text: polished, or the raw transcript after a fall-back.
        QString text;
        std::optional<DiscardReason> discardReason;
        QString error;
        std::shared_ptr<DictationRecord> record;
    };

    // A trimmed transcript shorter than this is polished without screen text and vocabulary.
    static constexpr qsizetype contextMinimumLength = 4;
    // The speech language when neither the mode nor the "speechLanguage" setting gives one.
    static inline const QString defaultLocale = QStringLiteral("zh-TW");

    // The services are the caller's and must outlive every run that is still current.
    DictationPipeline(std::shared_ptr<DictationRecorder> recorder, TranscriptionService& transcriptionService,
                      PolishService& polishService, AuthManager& auth);

    QCoro::Task<Outcome> run(Input input);

private:
    std::shared_ptr<DictationRecorder> m_recorder;
    TranscriptionService& m_transcriptionService;
    PolishService& m_polishService;
    AuthManager& m_auth;
};

} // namespace vantu
