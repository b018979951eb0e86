#include "Dictation/DictationPipeline.h"

#include "Dictation/DictationRecorder.h"
#include "Dictation/Glossary.h"
#include "Dictation/Graphemes.h"
#include "Dictation/OutputValidator.h"
#include "Dictation/PolishPrompts.h"
#include "Dictation/PolishService.h"
#include "Dictation/TranscriptPlausibility.h"
#include "Dictation/TranscriptionService.h"
#include "Foundation/Log.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/VantuError.h"
#include "Localization/SpeechLanguage.h"
#include "Models/DictationRecord.h"
#include "Models/ModelContext.h"
#include "Service/AuthManager.h"

#include <QUnhandledException>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>

// The run logs as the orchestrator it works for; the category is defined with the transcript
// plausibility filter.
VANTU_DECLARE_LOGGING_CATEGORY(lcOrchestrator)

namespace vantu {

namespace {


using Outcome = DictationPipeline::Outcome;

Outcome abandoned()
{
    return Outcome{};
}

Outcome discarded(Outcome::DiscardReason reason, const QString& transcript = {})
{
    Outcome outcome;
    outcome.kind = Outcome::Kind::discarded;
    outcome.discardReason = reason;
    outcome.transcript = transcript;
    return outcome;
}

} // namespace

DictationPipeline::DictationPipeline(std::shared_ptr<DictationRecorder> recorder,
                                     TranscriptionService& transcriptionService, PolishService& polishService,
                                     AuthManager& auth)
    : m_recorder(std::move(recorder))
    , m_transcriptionService(transcriptionService)
    , m_polishService(polishService)
    , m_auth(auth)
{
}

QCoro::Task<DictationPipeline::Outcome> DictationPipeline::run(Input input)
{
    const auto current = [&input] { return input.isCurrent(); };
    const std::optional<ModeParameters>& mode = input.mode;
    ModelContext* const context = input.modelContext;

    // Encoding, off the GUI thread. Awaited first, read after: GCC 12 destroys a temporary twice in
    // `T x = co_await QtConcurrent::run(...)`.
    std::shared_ptr<DictationRecorder> recorder = m_recorder;
    QFuture<AudioEncodeOutcome> encoding = QtConcurrent::run(
        [recorder, captured = std::move(input.captured)] { return recorder->encode(captured); });
    try {
        co_await encoding;
    } catch (const QUnhandledException& wrapped) {
        // The worker's exception, wrapped by QtConcurrent: rethrown as what it was, for the report.
        if (wrapped.exception())
            std::rethrow_exception(wrapped.exception());
        throw;
    }
    if (!current())
        co_return abandoned();
    const AudioEncodeOutcome encoded = encoding.result();

    qCInfo(lcOrchestrator) << "Recording stopped, processing...";
    switch (encoded.kind) {
    case AudioEncodeOutcome::Kind::noSpeech:
        qCInfo(lcOrchestrator) << "VAD detected no speech, discarding";
        co_return discarded(Outcome::DiscardReason::noSpeech);
    case AudioEncodeOutcome::Kind::encodingFailed:
        qCWarning(lcOrchestrator) << "Failed to encode audio data";
        co_return discarded(Outcome::DiscardReason::encodingFailed);
    case AudioEncodeOutcome::Kind::success: break;
    }
    const QByteArray sttData = encoded.result.sttData;
    const QByteArray audioData = encoded.result.audioData;

    // Glossary.
    std::optional<QString> glossaryPrompt;
    QStringList userWords;
    QList<VocabularyGroup> groups;
    if (context) {
        glossaryPrompt = co_await Glossary::glossaryPromptLine(*context);
        if (!current())
            co_return abandoned();
        userWords = Glossary::fetchUserWords(*context);
        groups = co_await Glossary::groupedVocabulary(*context);
        if (!current())
            co_return abandoned();
    }
    const QStringList glossaryWords = Glossary::wordsOf(groups);

    // Languages and the mode's parameters.
    QString locale;
    if (mode && mode->languageCode)
        locale = *mode->languageCode;
    else
        locale = SettingsKeys::speechLanguage.value();
    const std::optional<QString> outputLocale = mode ? mode->outputLanguage : std::nullopt;
    const std::optional<QString> customInstructions = mode ? std::optional<QString>(mode->customInstructions) : std::nullopt;
    const QString speechFamily = PolishPrompts::languageFamily(SpeechLanguage::find(locale).localeCode);
    if (mode) {
        qCInfo(lcOrchestrator).noquote()
            << QStringLiteral("Mode params — name: %1 | locale: %2 | sttLang: %3 | instructions: [%4 chars] %5")
                   .arg(mode->name, locale, speechFamily)
                   .arg(mode->customInstructions.size())
                   .arg(redacted(mode->customInstructions.left(80)));
    } else {
        qCInfo(lcOrchestrator).noquote()
            << QStringLiteral("Mode params — no mode resolved | locale: %1 | sttLang: %2").arg(locale, speechFamily);
    }

    // Transcription.
    std::optional<TranscriptionResult> result;
    QString transcriptionError;
    try {
        result = co_await m_transcriptionService.transcribe(sttData, speechFamily, glossaryPrompt, userWords,
                                                            input.cancellation);
    } catch (const CancelledError&) {
        qCDebug(lcOrchestrator) << "Transcription cancelled";
        co_return abandoned();
    } catch (const std::exception& error) {
        transcriptionError = describe(error);
    }
    if (!current())
        co_return abandoned();
    if (!result) {
        qCWarning(lcOrchestrator).noquote() << QStringLiteral("Transcription failed: %1").arg(transcriptionError);
        Outcome failed;
        failed.kind = Outcome::Kind::failed;
        failed.error = transcriptionError;
        co_return failed;
    }
    const QString transcript = result->text;
    if (input.transcriptArrived)
        input.transcriptArrived(transcript);
    if (TranscriptPlausibility::judge(transcript, result->likelyNoSpeech, glossaryPrompt, glossaryWords)
        != TranscriptPlausibility::Verdict::accepted)
        co_return discarded(Outcome::DiscardReason::implausibleTranscript, transcript);

    // Polish: a short transcript gets neither the screen text nor the categorised vocabulary.
    const bool withContext = Graphemes::count(TranscriptPlausibility::trimmedTranscript(transcript)) >= contextMinimumLength;
    const std::optional<QString> screenText =
        withContext && input.screenContext ? input.screenContext() : std::nullopt;
    const QList<VocabularyGroup> polishGroups = withContext ? groups : QList<VocabularyGroup>();
    std::optional<QString> polished;
    QString polishError;
    try {
        const PolishOutput output = co_await m_polishService.polish(transcript, locale, outputLocale, screenText,
                                                                    customInstructions, polishGroups, input.cancellation);
        polished = output.text;
    } catch (const CancelledError&) {
        qCDebug(lcOrchestrator) << "Polish cancelled";
        co_return abandoned();
    } catch (const std::exception& error) {
        polishError = describe(error);
    }
    if (!current())
        co_return abandoned();

    QString finalText;
    if (polished) {
        finalText = OutputValidator::sanitizeInput(*polished);
        // Nothing left after cleaning is no polish at all: the user keeps what was said.
        if (finalText.isEmpty())
            polishError = QStringLiteral("the polished text is empty");
    }
    if (!polishError.isEmpty()) {
        qCWarning(lcOrchestrator).noquote() << QStringLiteral("Polish failed: %1, using raw transcript").arg(polishError);
        finalText = transcript;
    }
    if (OutputValidator::isSuspicious(finalText, transcript)) {
        qCWarning(lcOrchestrator) << "Output validation failed — suspected prompt injection, falling back to raw transcript";
        finalText = transcript;
    }

    Outcome outcome;
    outcome.kind = Outcome::Kind::text;
    outcome.transcript = transcript;
    outcome.text = finalText;

    // History.
    if (context && !finalText.isEmpty()) {
        const bool keepAudio = SettingsKeys::saveAudioRecording.value();
        const qint64 characters = Graphemes::count(finalText);
        auto record = std::make_shared<DictationRecord>(
            transcript, finalText, input.duration, characters,
            keepAudio ? std::optional<QByteArray>(audioData) : std::nullopt,
            keepAudio ? std::optional<QByteArray>(sttData) : std::nullopt, input.sourceApp,
            mode ? std::optional<QString>(mode->name) : std::nullopt, m_auth.userEmail());
        bool saved = false;
        try {
            context->insert(record);
            context->save();
            saved = true;
        } catch (const std::exception& error) {
            // The record stays in the context; the next save of the main context writes it.
            qCWarning(lcOrchestrator).noquote() << QStringLiteral("Failed to save dictation record: %1").arg(describe(error));
        }
        outcome.record = record;
        NotificationCenter::defaultCenter().post(NotificationNames::dictationRecordSaved);
        if (saved) {
            qCInfo(lcOrchestrator).noquote() << QStringLiteral("Saved dictation record (%1 chars, %2s)")
                                                    .arg(characters)
                                                    .arg(QString::number(input.duration, 'f', 1));
        }
    }
    co_return outcome;
}

} // namespace vantu
