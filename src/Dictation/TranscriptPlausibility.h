#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vantu {

// Decides whether a transcription is worth polishing, or is what the recogniser tends to return
// for audio without speech: an empty or punctuation-only text, the glossary prompt echoed back, or
// a run of glossary words. Pure decisions; the only effect is the log lines (category
// "Orchestrator", the orchestrator's own log, since it makes the decision).
class TranscriptPlausibility {
public:
    enum class Verdict {
        accepted,
        noSpeech,     // the service said the audio held no speech
        empty,        // nothing left after trimming whitespace and punctuation
        hallucinated, // prompt echo, or half or more of the words are glossary words
    };

    // True for the whitespace-and-newline set (Unicode category Z, tab, U+000A to U+000D, U+0085)
    // and for punctuation (Unicode category P).
    static bool isSeparator(char32_t codePoint);

    // `raw` without leading and trailing separators (inner ones stay).
    static QString trimmedTranscript(const QString& raw);

    // The whole decision, in order: no-speech verdict, emptiness after trimming, and only when a
    // glossary prompt was sent, isHallucinatedTranscript(). The first test that rejects logs its
    // line and ends the decision.
    static Verdict judge(const QString& raw, bool likelyNoSpeech, const std::optional<QString>& glossaryPrompt,
                         const QStringList& glossaryWords);

    // True when the transcript echoes the first 20 characters of `prompt` (the raw text, not
    // trimmed) or when half or more of its words (0.5 included) are glossary words.
    static bool isHallucinatedTranscript(const QString& raw, const QString& trimmed, const QString& prompt,
                                         const QStringList& glossary);

    static constexpr int promptPrefixLength = 20;
    static constexpr double glossaryShareThreshold = 0.5;

    TranscriptPlausibility() = delete;
};

} // namespace vantu
