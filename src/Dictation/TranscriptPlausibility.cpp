#include "Dictation/TranscriptPlausibility.h"

#include "Foundation/Log.h"

#include <QChar>
#include <QSet>
#include <QTextBoundaryFinder>

VANTU_LOGGING_CATEGORY(lcOrchestrator, "Orchestrator")

namespace vantu {

namespace {

// The user-perceived characters of `text`, each in its canonical (NFC) form, at most `limit` of
// them (-1: all).
QStringList graphemes(const QString& text, qsizetype limit = -1)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (limit < 0 || result.size() < limit) {
        const qsizetype end = finder.toNextBoundary();
        if (end < 0 || end <= start)
            break;
        result.append(text.mid(start, end - start).normalized(QString::NormalizationForm_C));
        start = end;
    }
    return result;
}

bool beginsWithCharacters(const QString& text, const QString& prefix)
{
    const QStringList expected = graphemes(prefix);
    const QStringList actual = graphemes(text, expected.size());
    return actual == expected;
}

// The separator-delimited pieces of `text`, empty ones dropped.
QStringList words(const QString& text)
{
    QStringList result;
    QString current;
    for (const uint value : text.toUcs4()) {
        const char32_t codePoint = value;
        if (TranscriptPlausibility::isSeparator(codePoint)) {
            if (!current.isEmpty())
                result.append(std::exchange(current, QString()));
            continue;
        }
        current.append(QString::fromUcs4(&codePoint, 1));
    }
    if (!current.isEmpty())
        result.append(current);
    return result;
}

} // namespace

bool TranscriptPlausibility::isSeparator(char32_t codePoint)
{
    if (codePoint == U'\t' || (codePoint >= 0x0A && codePoint <= 0x0D) || codePoint == 0x85)
        return true;
    switch (QChar::category(codePoint)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
        return true;
    default:
        return false;
    }
}

QString TranscriptPlausibility::trimmedTranscript(const QString& raw)
{
    const QList<uint> codePoints = raw.toUcs4();
    qsizetype first = 0;
    qsizetype last = codePoints.size();
    while (first < last && isSeparator(codePoints[first]))
        ++first;
    while (last > first && isSeparator(codePoints[last - 1]))
        --last;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()) + first, last - first);
}

TranscriptPlausibility::Verdict TranscriptPlausibility::judge(const QString& raw, bool likelyNoSpeech,
                                                              const std::optional<QString>& glossaryPrompt,
                                                              const QStringList& glossaryWords)
{
    if (likelyNoSpeech) {
        qCInfo(lcOrchestrator).noquote() << "STT model detected no speech (likelyNoSpeech=true), discarding";
        return Verdict::noSpeech;
    }
    const QString trimmed = trimmedTranscript(raw);
    if (trimmed.isEmpty()) {
        qCWarning(lcOrchestrator).noquote() << QStringLiteral("No meaningful transcript produced (raw: %1)").arg(redacted(raw));
        return Verdict::empty;
    }
    if (glossaryPrompt && isHallucinatedTranscript(raw, trimmed, *glossaryPrompt, glossaryWords))
        return Verdict::hallucinated;
    return Verdict::accepted;
}

bool TranscriptPlausibility::isHallucinatedTranscript(const QString& raw, const QString& trimmed,
                                                      const QString& prompt, const QStringList& glossary)
{
    const QString promptPrefix = graphemes(prompt, promptPrefixLength).join(QString());
    if (beginsWithCharacters(raw, promptPrefix)) {
        qCWarning(lcOrchestrator).noquote() << "STT echoed prompt back (prefix match), discarding";
        return true;
    }

    QSet<QString> glossarySet;
    for (const QString& word : glossary)
        glossarySet.insert(word.toLower().normalized(QString::NormalizationForm_C));
    if (glossarySet.isEmpty())
        return false;

    const QStringList transcriptWords = words(trimmed);
    if (transcriptWords.isEmpty())
        return false;
    qsizetype hits = 0;
    for (const QString& word : transcriptWords) {
        if (glossarySet.contains(word.toLower().normalized(QString::NormalizationForm_C)))
            ++hits;
    }
    const double share = double(hits) / double(transcriptWords.size());
    if (share < glossaryShareThreshold)
        return false;
    qCWarning(lcOrchestrator).noquote()
        << QStringLiteral("STT glossary hallucination detected (%1/%2 words = %3% from glossary), discarding")
               .arg(hits)
               .arg(transcriptWords.size())
               .arg(QString::asprintf("%.0f", share * 100.0));
    return true;
}

} // namespace vantu
