#include "Dictation/TranscriptPlausibility.h"

#include "CapturedLog.h"
#include "Support/TestSupport.h"
#include "Foundation/Log.h"

#include <gtest/gtest.h>

using vantu::TranscriptPlausibility;
using Verdict = TranscriptPlausibility::Verdict;

namespace {

const QString kubernetesPrompt = QStringLiteral("Glossary: Kubernetes, TypeScript, React");
const QStringList kubernetesWords = {QStringLiteral("Kubernetes"), QStringLiteral("TypeScript"), QStringLiteral("React")};

const QString noSpeechLine = QStringLiteral("STT model detected no speech (likelyNoSpeech=true), discarding");
const QString echoLine = QStringLiteral("STT echoed prompt back (prefix match), discarding");

QString emptyLine(const QString& raw)
{
    return QStringLiteral("No meaningful transcript produced (raw: %1)").arg(vantu::redacted(raw));
}

QString shareLine(int hits, int words, int percent)
{
    return QStringLiteral("STT glossary hallucination detected (%1/%2 words = %3% from glossary), discarding")
        .arg(hits)
        .arg(words)
        .arg(percent);
}

struct Case {
    const char* name;
    QString raw;
    bool likelyNoSpeech;
    std::optional<QString> prompt;
    QStringList glossary;
    Verdict expected;
    QtMsgType logType; // of the one expected line; ignored when `logLine` is empty
    QString logLine;
};

} // namespace

TEST(TranscriptPlausibility, DecidesInOrderAndLogsTheRejectingTest)
{
    const QString react = QStringLiteral("React");
    const QString vue = QStringLiteral("Vue");
    const QList<Case> cases = {
        // 1. The service's no-speech verdict wins over any text, and over emptiness.
        {"no speech with text", QStringLiteral("Kubernetes rocks"), true, kubernetesPrompt, kubernetesWords,
         Verdict::noSpeech, QtInfoMsg, noSpeechLine},
        {"no speech without text", QString(), true, std::nullopt, {}, Verdict::noSpeech, QtInfoMsg, noSpeechLine},
        // 2. Nothing left after trimming whitespace and punctuation.
        {"empty", QString(), false, kubernetesPrompt, kubernetesWords, Verdict::empty, QtWarningMsg, emptyLine(QString())},
        {"ideographic full stop", QStringLiteral("。"), false, std::nullopt, {}, Verdict::empty, QtWarningMsg,
         emptyLine(QStringLiteral("。"))},
        {"spaces and three dots", QStringLiteral("   ..."), false, kubernetesPrompt, kubernetesWords, Verdict::empty,
         QtWarningMsg, emptyLine(QStringLiteral("   ..."))},
        {"line breaks, tabs, NEL, ideographic space", QStringLiteral("\n\t\r\u0085\u3000\u2028"), false, std::nullopt, {},
         Verdict::empty, QtWarningMsg, emptyLine(QStringLiteral("\n\t\r\u0085\u3000\u2028"))},
        {"brackets, quotes, dashes", QStringLiteral("「」“”—_…¿"), false, std::nullopt, {}, Verdict::empty, QtWarningMsg,
         emptyLine(QStringLiteral("「」“”—_…¿"))},
        // 3a. Prompt echo: the first 20 characters ("Glossary: Kubernetes") begin the raw transcript.
        {"prompt echo", QStringLiteral("Glossary: Kubernetes, TypeScript"), false, kubernetesPrompt, kubernetesWords,
         Verdict::hallucinated, QtWarningMsg, echoLine},
        {"exactly the 20-character prefix", QStringLiteral("Glossary: Kubernetes"), false, kubernetesPrompt, {},
         Verdict::hallucinated, QtWarningMsg, echoLine},
        {"19 characters of the prefix are no echo", QStringLiteral("Glossary: Kubernete"), false, kubernetesPrompt, {},
         Verdict::accepted, QtInfoMsg, QString()},
        // A leading space is not an echo: the share test decides (glossary, kubernetes, is, great: 1 of 4).
        {"leading space is no echo", QStringLiteral(" Glossary: Kubernetes is great"), false, kubernetesPrompt,
         kubernetesWords, Verdict::accepted, QtInfoMsg, QString()},
        {"echo is case-sensitive", QStringLiteral("glossary: kubernetes is great"), false, kubernetesPrompt,
         kubernetesWords, Verdict::accepted, QtInfoMsg, QString()},
        {"short prompt must begin the transcript whole", QStringLiteral("Glossary: Vue rocks"), false,
         QStringLiteral("Glossary: Vue"), {}, Verdict::hallucinated, QtWarningMsg, echoLine},
        {"short prompt, transcript shorter than it", QStringLiteral("Glossary: Vu"), false, QStringLiteral("Glossary: Vue"),
         {}, Verdict::accepted, QtInfoMsg, QString()},
        {"echo under canonical equivalence", QStringLiteral("Glossary: Cafe\u0301 Crème and more"), false,
         QStringLiteral("Glossary: Café Crème, Latte"), {}, Verdict::hallucinated, QtWarningMsg, echoLine},
        // 3b. Glossary share, reached at 0.5.
        {"one glossary word with a full stop", QStringLiteral("Kubernetes."), false, kubernetesPrompt, kubernetesWords,
         Verdict::hallucinated, QtWarningMsg, shareLine(1, 1, 100)},
        {"two of three", QStringLiteral("react and vue"), false, kubernetesPrompt, {react, vue}, Verdict::hallucinated,
         QtWarningMsg, shareLine(2, 3, 67)},
        {"exactly half", QStringLiteral("use react"), false, kubernetesPrompt, {react}, Verdict::hallucinated,
         QtWarningMsg, shareLine(1, 2, 50)},
        {"exactly half, trailing full stop", QStringLiteral("use react."), false, kubernetesPrompt, {react},
         Verdict::hallucinated, QtWarningMsg, shareLine(1, 2, 50)},
        {"one of three", QStringLiteral("please use react"), false, kubernetesPrompt, {react}, Verdict::accepted,
         QtInfoMsg, QString()},
        {"capitals match mixed case", QStringLiteral("REACT, VUE!"), false, kubernetesPrompt, {react, vue},
         Verdict::hallucinated, QtWarningMsg, shareLine(2, 2, 100)},
        {"each occurrence counts", QStringLiteral("react react react hello world"), false, kubernetesPrompt, {react},
         Verdict::hallucinated, QtWarningMsg, shareLine(3, 5, 60)},
        {"glossary entry with a space never hits", QStringLiteral("Visual Studio Code"), false, kubernetesPrompt,
         {QStringLiteral("Visual Studio Code")}, Verdict::accepted, QtInfoMsg, QString()},
        {"CJK sentence equal to a glossary word", QStringLiteral("遙測。"), false, kubernetesPrompt,
         {QStringLiteral("遙測")}, Verdict::hallucinated, QtWarningMsg, shareLine(1, 1, 100)},
        {"CJK sentence containing a glossary word", QStringLiteral("我們需要遙測"), false, kubernetesPrompt,
         {QStringLiteral("遙測")}, Verdict::accepted, QtInfoMsg, QString()},
        {"prompt but no glossary words", QStringLiteral("Kubernetes"), false, kubernetesPrompt, {}, Verdict::accepted,
         QtInfoMsg, QString()},
        // Without a prompt only the first two tests apply.
        {"no prompt, only glossary words", QStringLiteral("Kubernetes React"), false, std::nullopt, kubernetesWords,
         Verdict::accepted, QtInfoMsg, QString()},
        {"no prompt, text equal to a would-be prompt", QStringLiteral("Glossary: Kubernetes"), false, std::nullopt,
         kubernetesWords, Verdict::accepted, QtInfoMsg, QString()},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vantu::test::CapturedLog log;
        EXPECT_EQ(TranscriptPlausibility::judge(c.raw, c.likelyNoSpeech, c.prompt, c.glossary), c.expected);
        const QStringList lines = log.messages(QStringLiteral("Orchestrator"));
        if (c.logLine.isEmpty()) {
            EXPECT_TRUE(lines.isEmpty()) << lines.join(QLatin1Char('\n')).toStdString();
        } else {
            ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(lines.first(), c.logLine);
            EXPECT_TRUE(log.contains(QStringLiteral("Orchestrator"), c.logType, c.logLine));
        }
    }
}

TEST(TranscriptPlausibility, TrimsOnlyTheEndsOfTheTranscript)
{
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("  ¡Hola, mundo!  "), QStringLiteral("Hola, mundo")},
        {QStringLiteral("「你好。」\n"), QStringLiteral("你好")},
        {QStringLiteral("\u3000a - b\u2026"), QStringLiteral("a - b")},
        {QStringLiteral("...."), QString()},
        {QStringLiteral("😀!"), QStringLiteral("😀")},
        {QStringLiteral("$5+"), QStringLiteral("$5+")}, // symbols are not punctuation
    };
    for (const auto& [raw, trimmed] : cases)
        EXPECT_EQ(TranscriptPlausibility::trimmedTranscript(raw), trimmed) << raw.toStdString();
}

TEST(TranscriptPlausibility, HallucinationCheckUsesTheRawTextForTheEchoAndTheTrimmedTextForWords)
{
    // The echo is looked for in the raw transcript, the words in the trimmed one.
    const QString prompt = QStringLiteral("Glossary: Kubernetes");
    EXPECT_TRUE(TranscriptPlausibility::isHallucinatedTranscript(prompt + QStringLiteral(" yes"), QStringLiteral("yes"),
                                                                 prompt, {}));
    EXPECT_TRUE(TranscriptPlausibility::isHallucinatedTranscript(QStringLiteral("nothing like it"),
                                                                 QStringLiteral("Kubernetes"), prompt,
                                                                 {QStringLiteral("kubernetes")}));
    EXPECT_FALSE(TranscriptPlausibility::isHallucinatedTranscript(QStringLiteral("x"), QString(), prompt,
                                                                  {QStringLiteral("x")}));
}
