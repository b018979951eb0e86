// The dictation's processing after the stop: what is sent for transcription and polish, the
// plausibility discards, the fall-backs to the raw transcript, the history record, the paste or the
// copy prompt, and a cancel at every point of the run.
#include "Orchestrator/OrchestratorTestSupport.h"

#include "Dictation/ClipboardInserter.h"
#include "Dictation/Glossary.h"
#include "Dictation/PolishPrompts.h"
#include "Dictation/PolishService.h"
#include "Dictation/SystemDictionary.h"
#include "Foundation/Clock.h"
#include "Models/DictationRecord.h"
#include "Models/DictionaryWord.h"
#include "Models/SqliteConnection.h"
#include "Service/VantuAPIClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace std::chrono_literals;
using namespace vantu;
using namespace vantu::test;

namespace {

using Kind = RecordingState::Kind;
using Effect = SoundEffectPlayer::Effect;

const QString editorID = QStringLiteral("org.example.Editor");
const QString editorName = QStringLiteral("Editor");
const QString browserID = QStringLiteral("org.example.Browser");
const QString browserName = QStringLiteral("Browser");
const QString copyPromptTitle = QStringLiteral("複製最後的轉錄");

// The two encodings of the recording differ, so a swap of the two shows.
const QByteArray sttBytes("OggS upload of the dictation", 28);
const QByteArray audioBytes("OggS archive of the dictation", 29);

// The value of one field of a multipart/form-data body; absent when the body has no such field.
std::optional<QByteArray> formField(const RecordedRequest& request, const QByteArray& name)
{
    const QByteArray prefix = "multipart/form-data; boundary=";
    const QByteArray contentType = request.header("Content-Type");
    if (!contentType.startsWith(prefix))
        return std::nullopt;
    const QByteArray delimiter = "--" + contentType.mid(prefix.size());
    const QByteArray header = "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n";
    const qsizetype at = request.body.indexOf(header);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = at + header.size();
    const qsizetype end = request.body.indexOf("\r\n" + delimiter, start);
    if (end < 0)
        return std::nullopt;
    return request.body.mid(start, end - start);
}

QJsonArray messagesArray(const QList<QVariantMap>& messages)
{
    QJsonArray array;
    for (const QVariantMap& message : messages)
        array.append(QJsonObject::fromVariantMap(message));
    return array;
}

FakeResponse transcriptAnswer(const QString& text, bool likelyNoSpeech = false)
{
    return FakeResponse::json(200, QJsonDocument(QJsonObject{{"text", text}, {"likelyNoSpeech", likelyNoSpeech}}));
}

FakeResponse polishAnswer(const QString& text)
{
    return FakeResponse::json(200, QJsonDocument(QJsonObject{{"text", text}, {"provider", "fake"}, {"model", "fake-llm"}}));
}

class ProcessingPipelineTest : public OrchestratorTestBase {
protected:
    void SetUp() override
    {
        OrchestratorTestBase::SetUp();
        if (HasFatalFailure())
            return;
        prepareReadyToDictate();
        recorder->setOutcome(AudioEncodeOutcome::success({sttBytes, audioBytes}));
        NotificationCenter::defaultCenter().addObserver(QStringLiteral("dictationRecordSaved"), &notificationOwner,
                                                        [this](const Notification&) { ++recordSavedPosts; });
    }

    // --- Driving -------------------------------------------------------------------------------

    // The transcript (and the no-speech verdict) of the next transcription.
    void scriptTranscript(const QString& text, bool likelyNoSpeech = false)
    {
        service.enqueue("POST", transcribePath, transcriptAnswer(text, likelyNoSpeech));
    }
    void scriptPolish(const QString& text) { service.enqueue("POST", polishPath, polishAnswer(text)); }

    // Starts a dictation and lets it record until the stop.
    void startAndRecord()
    {
        startDictation();
        ASSERT_TRUE(state().is(Kind::recording));
        panel->calls.clear();
        sounds.clear();
    }
    // One dictation of 1.5 s from the shortcut to the end of its processing.
    void dictate()
    {
        startAndRecord();
        finishDictation();
    }
    void finishDictation()
    {
        stopDictationAfter(1500ms);
        ASSERT_TRUE(waitForProcessingEnd()) << "the processing never ended";
        settle();
    }

    // Screen text on: the recognizer's answer is waited for before the stop.
    void enableScreenText(const QString& text)
    {
        UserDefaults::standard().setBool(QStringLiteral("screenContextEnabled"), true);
        textRecognizer.setLines({text});
    }
    void waitForScreenText()
    {
        ASSERT_TRUE(waitUntil([this] { return orchestrator->screenContext().has_value(); }));
    }

    void addUserWord(const QString& word, const std::optional<QString>& category)
    {
        context().insert(std::make_shared<DictionaryWord>(word, category, false));
        context().save();
        clock->advance(1ms); // the words keep their order of creation
    }

    // The mode bound to the editor.
    std::shared_ptr<DictationMode> addEditorMode(const QString& name, const std::optional<QString>& languageCode,
                                                 const std::optional<QString>& outputLanguage = std::nullopt,
                                                 const QString& instructions = QString())
    {
        ModeSpec spec;
        spec.name = name;
        spec.apps = {editorID};
        spec.languageCode = languageCode;
        spec.customInstructions = instructions;
        std::shared_ptr<DictationMode> mode = addMode(spec);
        mode->setOutputLanguage(outputLanguage);
        context().save();
        return mode;
    }

    // The process of a running application made frontmost earlier.
    qint64 processOf(const QString& bundleID) const
    {
        for (const RunningApplication& app : runningApps) {
            if (app.bundleID == bundleID)
                return app.processID;
        }
        ADD_FAILURE() << "no such application " << bundleID.toStdString();
        return 0;
    }
    void focusElement(const QString& bundleID, AccessibleRole role, const QString& roleName)
    {
        accessibility.setFocusedElement(processOf(bundleID), std::make_shared<FakeAccessibleElement>(role, roleName));
    }

    void clearHistory()
    {
        for (const auto& record : context().fetch<DictationRecord>())
            context().remove(record);
        context().save();
    }

    // --- Observing -----------------------------------------------------------------------------

    QList<RecordedRequest> transcriptions() const { return service.requests("POST", transcribePath); }
    QList<RecordedRequest> polishes() const { return service.requests("POST", polishPath); }
    QJsonObject polishBody(int index = 0) const
    {
        const QList<RecordedRequest> requests = polishes();
        return index < requests.size() ? QJsonDocument::fromJson(requests.at(index).body).object() : QJsonObject();
    }

    bool nothingPasted() const { return keyboard.events().isEmpty() && pasteboard.writeCount() == 0; }

    // The history as stored: read through a context of its own.
    QList<std::shared_ptr<DictationRecord>> storedRecords()
    {
        reader = container->makeContext();
        return reader->fetch<DictationRecord>();
    }

    bool loggedStartingWith(QtMsgType type, const QString& prefix) const
    {
        for (const CapturedLog::Line& line : log.lines()) {
            if (line.category == QStringLiteral("ai.vantu.app.Orchestrator") && line.type == type && line.message.startsWith(prefix))
                return true;
        }
        return false;
    }

    // The copy prompt offering `text`; its button copies exactly that text.
    void expectCopyPrompt(const QString& text)
    {
        EXPECT_EQ(state(), RecordingState::prompt(copyPromptTitle, text, QStringLiteral("複製")));
        EXPECT_FALSE(orchestrator->isBlockingPrompt());
        ASSERT_TRUE(panel->promptShown);
        EXPECT_EQ(panel->promptMessage, text);
        panel->pressPromptAction();
        EXPECT_EQ(pasteboardPlainText(), std::optional<QString>(text));
        EXPECT_TRUE(state().is(Kind::idle));
    }

    QObject notificationOwner;
    int recordSavedPosts = 0;
    std::unique_ptr<ModelContext> reader;
};

} // namespace

TEST_F(ProcessingPipelineTest, AFullRunUploadsTheRecordingWithTheGlossaryThenRecordsAndPastesThePolishedText)
{
    addUserWord(QStringLiteral("Zephyrine"), QStringLiteral("客戶"));
    addUserWord(QStringLiteral("Quillon"), std::nullopt);
    addEditorMode(QStringLiteral("Mail"), QStringLiteral("en-GB"), std::nullopt, QStringLiteral("Be brief."));
    enableScreenText(QStringLiteral("Dear Ann, about the invoice"));
    UserDefaults::standard().setBool(QStringLiteral("saveAudioRecording"), false);
    const QString transcript = QStringLiteral(" um so zephyrine sent the invoice ");
    // The polished text keeps its wrapper tags and surrounding white space; two emoji with
    // modifiers are one character each.
    const QString polished = QStringLiteral("Zephyrine sent the invoice 👍🏽👨‍👩‍👧");
    scriptTranscript(transcript);
    scriptPolish(QStringLiteral("\n<transcript> ") + polished + QStringLiteral(" </transcript>\n"));
    focusElement(editorID, AccessibleRole::textArea, QStringLiteral("text"));

    startAndRecord();
    const QDateTime startedAt = *orchestrator->recordingStartTime();
    waitForScreenText();
    finishDictation();

    // The upload: the recording for the speech, the speech-language family, the glossary prompt
    // (system words, then the user's) and the user's words.
    ASSERT_EQ(transcriptions().size(), 1);
    const RecordedRequest upload = transcriptions().first();
    const QByteArray boundary = upload.header("Content-Type").mid(int(qstrlen("multipart/form-data; boundary=")));
    const QStringList userWords{QStringLiteral("Zephyrine"), QStringLiteral("Quillon")};
    const std::optional<QString> prompt =
        Glossary::promptLine(Glossary::mergeVocabulary(Glossary::wordsOf(SystemDictionary::groups()), userWords));
    ASSERT_TRUE(prompt && prompt->endsWith(QStringLiteral(", Zephyrine, Quillon")));
    EXPECT_EQ(upload.body, VantuAPIClient::transcriptionBody(boundary, sttBytes, QStringLiteral("en"), prompt, userWords));

    // The polish: the raw transcript with the mode's locale and instructions, the screen text and
    // the vocabulary with the user's category.
    ASSERT_EQ(polishes().size(), 1);
    const QList<VocabularyGroup> groups = Glossary::groupVocabulary(
        SystemDictionary::groups(), {{QStringLiteral("Zephyrine"), QStringLiteral("客戶")}, {QStringLiteral("Quillon"), std::nullopt}});
    ASSERT_TRUE(groups.contains(VocabularyGroup{QStringLiteral("客戶"), {QStringLiteral("Zephyrine")}}));
    const QString locale = QStringLiteral("en-GB");
    const QString rules = PolishPrompts::polishingRules(locale) + PolishPrompts::categorizedVocabularySection(groups, locale);
    EXPECT_EQ(polishBody().value("messages").toArray(),
              messagesArray(PolishService::buildMessages(rules, transcript, locale, std::nullopt,
                                                         QStringLiteral("Dear Ann, about the invoice"), QStringLiteral("Be brief."))));
    EXPECT_EQ(polishBody().value("language"), QJsonValue(locale));
    EXPECT_EQ(polishBody().value("hasScreenContext"), QJsonValue(true));

    // One record, saved to the store, and one notification.
    const auto records = storedRecords();
    ASSERT_EQ(records.size(), 1);
    const auto& record = records.first();
    EXPECT_EQ(record->rawTranscript(), transcript);
    EXPECT_EQ(record->polishedText(), polished);
    EXPECT_DOUBLE_EQ(record->durationSeconds(), 1.5);
    EXPECT_EQ(record->characterCount(), 29);
    EXPECT_EQ(record->sourceApp(), std::optional<QString>(editorName));
    EXPECT_EQ(record->modeName(), std::optional<QString>(QStringLiteral("Mail")));
    EXPECT_EQ(record->userEmail(), std::optional<QString>(QStringLiteral("user@example.com")));
    EXPECT_EQ(record->audioData(), std::nullopt);
    EXPECT_EQ(record->sttData(), std::nullopt);
    // Made after the polish, not at the start of the recording.
    EXPECT_EQ(record->timestamp(), startedAt.addMSecs(1500));
    EXPECT_EQ(recordSavedPosts, 1);
    EXPECT_TRUE(orchestratorLogged(QtInfoMsg, QStringLiteral("Saved dictation record (29 chars, 1.5s)")));

    // Pasted into the editor; the run ends idle with the indicator hidden.
    EXPECT_EQ(pastedText(), std::optional<QString>(polished));
    EXPECT_TRUE(state().is(Kind::idle));
    EXPECT_FALSE(orchestrator->hasProcessingTask());
    EXPECT_FALSE(panel->visible);
    EXPECT_FALSE(panel->promptShown);
    EXPECT_EQ(orchestrator->transcript(), transcript);
    EXPECT_EQ(orchestrator->polishedText(), polished);
    EXPECT_EQ(sounds, QList<Effect>{Effect::recordingStop});
    EXPECT_TRUE(orchestratorLogged(QtInfoMsg, QStringLiteral("Flow complete")));
    EXPECT_TRUE(orchestratorLogged(QtInfoMsg, QStringLiteral("Mode params — name: Mail | locale: en-GB | sttLang: en | instructions: [9 chars] Be brief.")));
}

TEST_F(ProcessingPipelineTest, TheLanguagesComeFromTheModeElseTheSettingElseTraditionalChinese)
{
    struct Case {
        const char* name;
        std::optional<QString> speechLanguage;       // the "speechLanguage" setting
        bool withMode;                               // a mode bound to the editor
        std::optional<QString> modeLanguage;         // its languageCode
        std::optional<QString> modeOutputLanguage;   // its outputLanguage
        QByteArray transcriptionLanguage;
        QString polishLanguage;
        QString logLine;
    };
    const Case cases[] = {
        {"no mode and no setting", std::nullopt, false, std::nullopt, std::nullopt, "zh", QStringLiteral("zh-TW"),
         QStringLiteral("Mode params — no mode resolved | locale: zh-TW | sttLang: zh")},
        {"no mode, the setting", QStringLiteral("ja-JP"), false, std::nullopt, std::nullopt, "ja", QStringLiteral("ja-JP"),
         QStringLiteral("Mode params — no mode resolved | locale: ja-JP | sttLang: ja")},
        {"the mode's language before the setting", QStringLiteral("ja-JP"), true, QStringLiteral("en-GB"), std::nullopt,
         "en", QStringLiteral("en-GB"), QStringLiteral("Mode params — name: Work | locale: en-GB | sttLang: en | instructions: [0 chars] ")},
        {"a mode without a language, the setting", QStringLiteral("ko-KR"), true, std::nullopt, std::nullopt, "ko",
         QStringLiteral("ko-KR"), QStringLiteral("Mode params — name: Work | locale: ko-KR | sttLang: ko | instructions: [0 chars] ")},
        {"a mode without a language and no setting", std::nullopt, true, std::nullopt, std::nullopt, "zh",
         QStringLiteral("zh-TW"), QStringLiteral("Mode params — name: Work | locale: zh-TW | sttLang: zh | instructions: [0 chars] ")},
        {"a mode with an empty language", QStringLiteral("ja-JP"), true, QString(""), std::nullopt, "", QString(""),
         QStringLiteral("Mode params — name: Work | locale:  | sttLang:  | instructions: [0 chars] ")},
        {"a mode translating into another language", std::nullopt, true, QStringLiteral("en-GB"), QStringLiteral("ja-JP"),
         "en", QStringLiteral("en-GB"), QStringLiteral("Mode params — name: Work | locale: en-GB | sttLang: en | instructions: [0 chars] ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildOrchestrator(true);
        service.clearRequests();
        log.clear();
        for (const auto& mode : context().fetch<DictationMode>())
            removeMode(mode);
        UserDefaults::standard().remove(QStringLiteral("speechLanguage"));
        if (c.speechLanguage)
            UserDefaults::standard().setString(QStringLiteral("speechLanguage"), *c.speechLanguage);
        if (c.withMode)
            addEditorMode(QStringLiteral("Work"), c.modeLanguage, c.modeOutputLanguage);
        recorder->setOutcome(AudioEncodeOutcome::success({sttBytes, audioBytes}));
        keyboard = FakeSyntheticKeyboard();
        const QString transcript = QStringLiteral("the weekly report is ready");
        scriptTranscript(transcript);
        scriptPolish(QStringLiteral("The weekly report is ready."));

        dictate();

        ASSERT_EQ(transcriptions().size(), 1);
        EXPECT_EQ(formField(transcriptions().first(), "language"), std::optional<QByteArray>(c.transcriptionLanguage));
        ASSERT_EQ(polishes().size(), 1);
        // The language is sent even when empty.
        EXPECT_EQ(polishBody().value("language"), QJsonValue(c.polishLanguage));
        const QString rules = PolishPrompts::polishingRules(c.polishLanguage)
            + PolishPrompts::categorizedVocabularySection(Glossary::groupVocabulary(SystemDictionary::groups(), {}), c.polishLanguage);
        EXPECT_EQ(polishBody().value("messages").toArray(),
                  messagesArray(PolishService::buildMessages(rules, transcript, c.polishLanguage, c.modeOutputLanguage,
                                                             std::nullopt, c.withMode ? std::optional<QString>(QString()) : std::nullopt)));
        EXPECT_TRUE(orchestratorLogged(QtInfoMsg, c.logLine)) << orchestratorLog().join(u'\n').toStdString();

        // The run completes whatever the language.
        EXPECT_EQ(pastedText(), std::optional<QString>(QStringLiteral("The weekly report is ready.")));
        EXPECT_TRUE(state().is(Kind::idle));
        const auto records = storedRecords();
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records.first()->modeName(), c.withMode ? std::optional<QString>(QStringLiteral("Work")) : std::nullopt);
        clearHistory();
    }
}

TEST_F(ProcessingPipelineTest, AShortTranscriptIsPolishedWithoutScreenTextOrVocabulary)
{
    addUserWord(QStringLiteral("Zephyrine"), QStringLiteral("客戶"));
    enableScreenText(QStringLiteral("text on the screen"));
    const QList<VocabularyGroup> groups =
        Glossary::groupVocabulary(SystemDictionary::groups(), {{QStringLiteral("Zephyrine"), QStringLiteral("客戶")}});
    const QString locale = QStringLiteral("zh-TW");

    struct Case {
        QString transcript;
        bool withContext;
    };
    const Case cases[] = {
        {QStringLiteral(" abc. "), false},
        {QStringLiteral("「好的吧」"), false},
        // Three characters of two code points each.
        {QStringLiteral("👍🏽👍🏽👍🏽"), false},
        {QStringLiteral("abcd"), true},
        {QStringLiteral("…好的好的。"), true},
        {QStringLiteral("a b"), false},
        {QStringLiteral("a bc"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transcript.toStdString());
        service.clearRequests();
        scriptTranscript(c.transcript);

        startAndRecord();
        waitForScreenText();
        finishDictation();

        ASSERT_EQ(polishes().size(), 1);
        EXPECT_EQ(polishBody().value("hasScreenContext"), QJsonValue(c.withContext));
        const QString rules = c.withContext
            ? PolishPrompts::polishingRules(locale) + PolishPrompts::categorizedVocabularySection(groups, locale)
            : PolishPrompts::polishingRules(locale);
        EXPECT_EQ(polishBody().value("messages").toArray(),
                  messagesArray(PolishService::buildMessages(rules, c.transcript, locale, std::nullopt,
                                                             c.withContext ? std::optional<QString>(QStringLiteral("text on the screen"))
                                                                           : std::nullopt,
                                                             std::nullopt)));
        EXPECT_TRUE(state().is(Kind::idle));
    }
}

TEST_F(ProcessingPipelineTest, AFailedOrUnusablePolishFallsBackToTheRawTranscript)
{
    // Leading and trailing white space and punctuation are kept.
    const QString transcript = QStringLiteral("  …hello there, world!  ");
    struct Case {
        const char* name;
        FakeResponse polish;
        QString logPrefix;
    };
    const Case cases[] = {
        {"status 500", FakeResponse::text(500, "overloaded"),
         QStringLiteral("Polish failed: HTTP 500: overloaded, using raw transcript")},
        {"an empty polished text", polishAnswer(QString()), QStringLiteral("Polish failed: ")},
        {"an answer that does not decode", FakeResponse::json(200, QByteArray(R"({"txt":"Hello"})")), QStringLiteral("Polish failed: ")},
        {"the connection dropped mid-answer", FakeResponse::dropMidBody(), QStringLiteral("Polish failed: ")},
        {"nothing left after cleaning", polishAnswer(QStringLiteral(" <transcript>\n</transcript> \n")), QStringLiteral("Polish failed: ")},
        {"chatty output", polishAnswer(QStringLiteral("Sure, here is the cleaned text: Hello there, world!")),
         QStringLiteral("Output validation failed — suspected prompt injection, falling back to raw transcript")},
        {"a leaked prompt", polishAnswer(QStringLiteral("You are a voice-input text processing engine.")),
         QStringLiteral("Output validation failed — suspected prompt injection, falling back to raw transcript")},
        {"far too long", polishAnswer(QString(2001, u'a')),
         QStringLiteral("Output validation failed — suspected prompt injection, falling back to raw transcript")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearHistory();
        keyboard = FakeSyntheticKeyboard();
        recordSavedPosts = 0;
        log.clear();
        scriptTranscript(transcript);
        service.enqueue("POST", polishPath, c.polish);

        dictate();

        EXPECT_TRUE(loggedStartingWith(QtWarningMsg, c.logPrefix)) << orchestratorLog().join(u'\n').toStdString();
        EXPECT_EQ(orchestrator->polishedText(), transcript);
        const auto records = storedRecords();
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records.first()->rawTranscript(), transcript);
        EXPECT_EQ(records.first()->polishedText(), transcript);
        EXPECT_EQ(records.first()->characterCount(), 24);
        EXPECT_EQ(recordSavedPosts, 1);
        EXPECT_EQ(pastedText(), std::optional<QString>(transcript));
        EXPECT_TRUE(state().is(Kind::idle));
        // A failed polish is silent.
        EXPECT_EQ(sounds, QList<Effect>{Effect::recordingStop});
    }
}

TEST_F(ProcessingPipelineTest, AFailedTranscriptionShowsTheErrorAndKeepsNothing)
{
    struct Case {
        const char* name;
        FakeResponse answer;
        std::optional<QString> message; // absent: whatever the client reports, not empty
    };
    const Case cases[] = {
        {"status 500", FakeResponse::text(500, "overloaded"), QStringLiteral("HTTP 500: overloaded")},
        {"status 503 with an error object", FakeResponse::json(503, QByteArray(R"({"error":"busy"})")), std::nullopt},
        // A gateway's error page is never shown as it is.
        {"status 502 with a gateway's page", FakeResponse::text(502, "<html><body><h1>502 Bad Gateway</h1></body></html>"),
         QStringLiteral("HTTP 502: 伺服器暫時無法使用，請稍後再試")},
        {"the connection dropped mid-answer", FakeResponse::dropMidBody(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildOrchestrator(true);
        service.clearRequests();
        log.clear();
        recorder->setOutcome(AudioEncodeOutcome::success({sttBytes, audioBytes}));
        service.enqueue("POST", transcribePath, c.answer);

        dictate();

        ASSERT_TRUE(state().is(Kind::error));
        const QString message = state().message();
        if (c.message) {
            EXPECT_EQ(message, *c.message);
        }
        EXPECT_FALSE(message.isEmpty());
        EXPECT_EQ(sounds, (QList<Effect>{Effect::recordingStop, Effect::error}));
        EXPECT_EQ(panel->calls.last(), QStringLiteral("showError:%1").arg(message));
        EXPECT_TRUE(orchestratorLogged(QtWarningMsg, QStringLiteral("Transcription failed: %1").arg(message)));
        EXPECT_TRUE(polishes().isEmpty());
        EXPECT_TRUE(storedRecords().isEmpty());
        EXPECT_EQ(recordSavedPosts, 0);
        EXPECT_TRUE(nothingPasted());
        EXPECT_FALSE(orchestrator->activeApp());
    }
}

TEST_F(ProcessingPipelineTest, TheTextIsPastedOnlyIntoTheApplicationOfTheStart)
{
    enum class Front { editor, browser, none };
    enum class Focus { none, textInput, button };
    struct Case {
        const char* name;
        Front atStart;
        Front atEnd;
        Focus focus; // of the application in front at the end
        bool pasted;
        bool copyPrompt;
        QString logLine;
        bool targetReads = true; // the focused window reads the offered text
    };
    const QString flowComplete = QStringLiteral("Flow complete");
    const QString changed = QStringLiteral("Frontmost app changed: Editor → Browser, showing fallback");
    const QString gone = QStringLiteral("Frontmost app changed: Editor → ?, showing fallback");
    const QString notInput = QStringLiteral("Focused element 'push button' is not a text input, showing fallback");
    const QString notRead = QStringLiteral("Paste not delivered, showing fallback");
    const Case cases[] = {
        {"same application, text input", Front::editor, Front::editor, Focus::textInput, true, false, flowComplete},
        {"same application, text input that never reads the text", Front::editor, Front::editor, Focus::textInput,
         true, true, notRead, false},
        {"same application, nothing focused", Front::editor, Front::editor, Focus::none, true, false, flowComplete},
        {"same application, a button focused", Front::editor, Front::editor, Focus::button, true, true, notInput},
        {"another application in front", Front::editor, Front::browser, Focus::textInput, false, true, changed},
        {"another application with a button focused", Front::editor, Front::browser, Focus::button, false, true, changed},
        {"no application in front at the end", Front::editor, Front::none, Focus::none, false, true, gone},
        {"no application at the start, a text input at the end", Front::none, Front::browser, Focus::textInput, true, false, flowComplete},
        {"no application at the start, a button at the end", Front::none, Front::browser, Focus::button, true, true, notInput},
        {"no application at the start or the end", Front::none, Front::none, Focus::none, true, false, flowComplete},
    };
    const auto bringToFront = [this](Front front) {
        if (front == Front::editor)
            setFrontmostApp(editorID, editorName);
        else if (front == Front::browser)
            setFrontmostApp(browserID, browserName);
        else
            clearFrontmostApp();
    };
    const QString text = QStringLiteral("Meet me at noon.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildOrchestrator(true);
        clearHistory();
        keyboard = FakeSyntheticKeyboard();
        pasteboard = FakePasteboard();
        pasteboard.setFocusedWindowReads(c.targetReads);
        log.clear();
        recorder->setOutcome(AudioEncodeOutcome::success({sttBytes, audioBytes}));
        setFrontmostApp(editorID, editorName);
        setFrontmostApp(browserID, browserName);
        accessibility = FakeAccessibility();
        if (c.focus != Focus::none) {
            const QString app = c.atEnd == Front::editor ? editorID : browserID;
            if (c.focus == Focus::textInput)
                focusElement(app, AccessibleRole::textField, QStringLiteral("entry"));
            else
                focusElement(app, AccessibleRole::other, QStringLiteral("push button"));
        }
        scriptTranscript(QStringLiteral("meet me at noon"));
        scriptPolish(text);

        bringToFront(c.atStart);
        startAndRecord();
        bringToFront(c.atEnd);
        finishDictation();

        if (c.pasted) {
            EXPECT_EQ(pastedText(), std::optional<QString>(text));
        } else {
            EXPECT_TRUE(nothingPasted());
        }
        EXPECT_TRUE(orchestratorLogged(c.copyPrompt ? QtWarningMsg : QtInfoMsg, c.logLine))
            << orchestratorLog().join(u'\n').toStdString();
        // The record is written before the insertion, whatever it decides.
        const auto records = storedRecords();
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records.first()->sourceApp(), c.atStart == Front::editor ? std::optional<QString>(editorName) : std::nullopt);
        EXPECT_FALSE(orchestrator->activeApp());
        if (c.copyPrompt) {
            expectCopyPrompt(text);
        } else {
            EXPECT_TRUE(state().is(Kind::idle));
            EXPECT_FALSE(panel->promptShown);
        }
    }
}

TEST_F(ProcessingPipelineTest, EveryDiscardEndsQuietlyInIdleWithNothingKeptOrPasted)
{
    addUserWord(QStringLiteral("Zephyrine"), QStringLiteral("客戶"));
    const std::optional<QString> prompt = Glossary::promptLine(
        Glossary::mergeVocabulary(Glossary::wordsOf(SystemDictionary::groups()), {QStringLiteral("Zephyrine")}));
    ASSERT_TRUE(prompt);

    struct Case {
        const char* name;
        AudioEncodeOutcome outcome;
        QString transcript; // of the transcription, when the encoding succeeds
        bool likelyNoSpeech;
        QtMsgType logType;
        QString logPrefix;
    };
    const AudioEncodeOutcome encoded = AudioEncodeOutcome::success({sttBytes, audioBytes});
    const Case cases[] = {
        {"the encoder found no speech", AudioEncodeOutcome::noSpeech(), QString(), false, QtInfoMsg,
         QStringLiteral("VAD detected no speech, discarding")},
        {"the encoding failed", AudioEncodeOutcome::encodingFailed(), QString(), false, QtWarningMsg,
         QStringLiteral("Failed to encode audio data")},
        {"the service heard no speech", encoded, QStringLiteral("Thanks for watching!"), true, QtInfoMsg,
         QStringLiteral("STT model detected no speech (likelyNoSpeech=true), discarding")},
        {"an empty transcript", encoded, QString(), false, QtWarningMsg, QStringLiteral("No meaningful transcript produced")},
        {"punctuation and spaces only", encoded, QStringLiteral("  。…!\n "), false, QtWarningMsg,
         QStringLiteral("No meaningful transcript produced")},
        {"the glossary prompt echoed", encoded, prompt->left(20) + QStringLiteral(" and more words here"), false, QtWarningMsg,
         QStringLiteral("STT echoed prompt back (prefix match), discarding")},
        {"mostly system dictionary words", encoded, QStringLiteral("React and Vue."), false, QtWarningMsg,
         QStringLiteral("STT glossary hallucination detected (2/3 words = 67% from glossary), discarding")},
        {"half the user's own words", encoded, QStringLiteral("ZEPHYRINE, please"), false, QtWarningMsg,
         QStringLiteral("STT glossary hallucination detected (1/2 words = 50% from glossary), discarding")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildOrchestrator(true);
        service.clearRequests();
        log.clear();
        recorder->setOutcome(c.outcome);
        const bool encodes = c.outcome.kind == AudioEncodeOutcome::Kind::success;
        if (encodes)
            scriptTranscript(c.transcript, c.likelyNoSpeech);

        dictate();

        EXPECT_TRUE(loggedStartingWith(c.logType, c.logPrefix)) << orchestratorLog().join(u'\n').toStdString();
        EXPECT_TRUE(state().is(Kind::idle));
        EXPECT_FALSE(orchestrator->hasProcessingTask());
        EXPECT_EQ(panel->calls.last(), QStringLiteral("hide:animated"));
        EXPECT_FALSE(panel->visible);
        EXPECT_FALSE(panel->promptShown);
        EXPECT_EQ(sounds, QList<Effect>{Effect::recordingStop});
        EXPECT_EQ(transcriptions().size(), encodes ? 1 : 0);
        EXPECT_TRUE(polishes().isEmpty());
        EXPECT_TRUE(storedRecords().isEmpty());
        EXPECT_EQ(recordSavedPosts, 0);
        EXPECT_TRUE(nothingPasted());
        // A discarded run leaves its rejected text for inspection.
        EXPECT_EQ(orchestrator->transcript(), c.transcript);
        EXPECT_FALSE(orchestrator->activeApp());
        EXPECT_FALSE(escapeMonitor.onEscPressed);
    }
}

TEST_F(ProcessingPipelineTest, TheRecordingIsKeptInTheHistoryOnlyWhenTheUserAsksForIt)
{
    struct Case {
        const char* name;
        std::optional<bool> saveAudioRecording;
    };
    const Case cases[] = {{"setting absent", std::nullopt}, {"setting off", false}, {"setting on", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearHistory();
        UserDefaults::standard().remove(QStringLiteral("saveAudioRecording"));
        if (c.saveAudioRecording)
            UserDefaults::standard().setBool(QStringLiteral("saveAudioRecording"), *c.saveAudioRecording);

        dictate();

        const auto records = storedRecords();
        ASSERT_EQ(records.size(), 1);
        // Absent, the setting keeps recordings (its registered default).
        const bool kept = c.saveAudioRecording.value_or(true);
        EXPECT_EQ(records.first()->audioData(), kept ? std::optional<QByteArray>(audioBytes) : std::nullopt);
        EXPECT_EQ(records.first()->sttData(), kept ? std::optional<QByteArray>(sttBytes) : std::nullopt);
    }
}

TEST_F(ProcessingPipelineTest, ACancelAtAnyPointEndsTheRunQuietlyAndAbortsTheRequestInFlight)
{
    enum class Point { encoding, transcription, polish };
    struct Case {
        const char* name;
        Point point;
    };
    const Case cases[] = {
        {"while encoding", Point::encoding},
        {"while the transcription request runs", Point::transcription},
        {"while the polish request runs", Point::polish},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildOrchestrator(true);
        service.clearRequests();
        clearHistory();
        keyboard = FakeSyntheticKeyboard();
        pasteboard = FakePasteboard();
        recordSavedPosts = 0;
        log.clear();
        recorder->setOutcome(AudioEncodeOutcome::success({sttBytes, audioBytes}));

        if (c.point == Point::encoding) {
            recorder->holdEncoding();
        } else if (c.point == Point::transcription) {
            service.enqueue("POST", transcribePath, FakeResponse::hang());
        } else {
            scriptTranscript(QStringLiteral("the cancelled dictation"));
            service.enqueue("POST", polishPath, FakeResponse::hang());
        }

        startAndRecord();
        stopDictationAfter(1500ms);
        switch (c.point) {
        case Point::encoding: ASSERT_TRUE(waitUntil([this] { return recorder->encodings() == 1; })); break;
        case Point::transcription: ASSERT_TRUE(waitUntil([this] { return transcriptions().size() == 1; })); break;
        case Point::polish: ASSERT_TRUE(waitUntil([this] { return polishes().size() == 1; })); break;
        }
        ASSERT_TRUE(state().is(Kind::processing));
        const int openBefore = service.openConnectionCount();
        panel->calls.clear();
        sounds.clear();

        orchestrator->cancel();

        // Idle at once, the indicator hidden.
        EXPECT_TRUE(state().is(Kind::idle));
        EXPECT_FALSE(orchestrator->hasProcessingTask());
        EXPECT_EQ(panel->calls, QStringList{QStringLiteral("hide:animated")});

        // The request in flight is abandoned on the wire.
        if (c.point != Point::encoding) {
            EXPECT_TRUE(waitUntil([&] { return service.openConnectionCount() == openBefore - 1; }))
                << "the connection of the request in flight stayed open";
        }
        recorder->releaseEncoding();
        QThreadPool::globalInstance()->waitForDone();
        settle(20);

        // The run ended without a trace.
        EXPECT_TRUE(state().is(Kind::idle));
        EXPECT_EQ(panel->calls, QStringList{QStringLiteral("hide:animated")});
        EXPECT_TRUE(sounds.isEmpty());
        EXPECT_TRUE(storedRecords().isEmpty());
        EXPECT_EQ(recordSavedPosts, 0);
        EXPECT_TRUE(nothingPasted());
        EXPECT_FALSE(loggedStartingWith(QtWarningMsg, QStringLiteral("Transcription failed")));
        EXPECT_FALSE(loggedStartingWith(QtWarningMsg, QStringLiteral("Polish failed")));
        EXPECT_EQ(polishes().size(), c.point == Point::polish ? 1 : 0);

        // The next dictation runs on its own: exactly its requests, its record and its paste.
        scriptTranscript(QStringLiteral("the next dictation"));
        scriptPolish(QStringLiteral("The next dictation."));
        dictate();
        EXPECT_EQ(transcriptions().size(), c.point == Point::encoding ? 1 : 2);
        EXPECT_EQ(polishes().size(), c.point == Point::polish ? 2 : 1);
        const auto records = storedRecords();
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records.first()->rawTranscript(), QStringLiteral("the next dictation"));
        EXPECT_EQ(pastedText(), std::optional<QString>(QStringLiteral("The next dictation.")));
        EXPECT_EQ(recordSavedPosts, 1);
        EXPECT_TRUE(state().is(Kind::idle));
    }
}

TEST_F(ProcessingPipelineTest, WithoutAModelContextTheTextIsPastedWithoutGlossaryOrRecord)
{
    addUserWord(QStringLiteral("Zephyrine"), QStringLiteral("客戶"));
    addEditorMode(QStringLiteral("Mail"), QStringLiteral("en-GB"));
    buildOrchestrator(false);
    recorder->setOutcome(AudioEncodeOutcome::success({sttBytes, audioBytes}));
    // Only glossary words: accepted, since no glossary prompt was sent.
    const QString transcript = QStringLiteral("React and Vue and Zephyrine");
    scriptTranscript(transcript);
    scriptPolish(QStringLiteral("React and Vue and Zephyrine."));

    dictate();

    ASSERT_EQ(transcriptions().size(), 1);
    const RecordedRequest upload = transcriptions().first();
    EXPECT_EQ(formField(upload, "language"), std::optional<QByteArray>("zh"));
    EXPECT_EQ(formField(upload, "prompt"), std::nullopt);
    EXPECT_EQ(formField(upload, "user_words"), std::nullopt);
    ASSERT_EQ(polishes().size(), 1);
    const QString locale = QStringLiteral("zh-TW");
    EXPECT_EQ(polishBody().value("messages").toArray(),
              messagesArray(PolishService::buildMessages(PolishPrompts::polishingRules(locale), transcript, locale,
                                                         std::nullopt, std::nullopt, std::nullopt)));

    EXPECT_EQ(pastedText(), std::optional<QString>(QStringLiteral("React and Vue and Zephyrine.")));
    EXPECT_TRUE(state().is(Kind::idle));
    EXPECT_TRUE(storedRecords().isEmpty());
    EXPECT_EQ(recordSavedPosts, 0);
}

TEST_F(ProcessingPipelineTest, AFailingSaveStillAnnouncesTheRecordAndPastesTheText)
{
    {
        // Another connection makes the store refuse every new history row.
        SqliteConnection store(storeDir.filePath(QStringLiteral("vantu.store")));
        store.execute(QStringLiteral("CREATE TRIGGER refuse_records BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'disk full'); END;")
                          .arg(DictationRecord::entityDescription().tableName()));
    }
    scriptTranscript(QStringLiteral("note the failing save"));
    scriptPolish(QStringLiteral("Note the failing save."));

    dictate();

    EXPECT_TRUE(storedRecords().isEmpty());
    EXPECT_EQ(recordSavedPosts, 1);
    // The failure is logged as one, and nothing claims the record was saved.
    EXPECT_TRUE(loggedStartingWith(QtWarningMsg, QStringLiteral("Failed to save dictation record: ")))
        << orchestratorLog().join(u'\n').toStdString();
    EXPECT_FALSE(loggedStartingWith(QtInfoMsg, QStringLiteral("Saved dictation record")));
    EXPECT_EQ(pastedText(), std::optional<QString>(QStringLiteral("Note the failing save.")));
    EXPECT_TRUE(state().is(Kind::idle));
    EXPECT_EQ(sounds, QList<Effect>{Effect::recordingStop});
}

TEST_F(ProcessingPipelineTest, AStoreOpenedReadOnlyStillLetsADictationPaste)
{
    // As on a full disk: start-up found the store unwritable and opened it read-only.
    orchestrator.reset();
    container.reset();
    container = std::make_unique<ModelContainer>(vantuSchema(), storeDir.filePath(QStringLiteral("vantu.store")),
                                                 ModelContainer::Access::readOnly);
    buildOrchestrator(true);
    recorder->setOutcome(AudioEncodeOutcome::success({sttBytes, audioBytes}));
    scriptTranscript(QStringLiteral("a note without history"));
    scriptPolish(QStringLiteral("A note without history."));

    dictate();

    EXPECT_EQ(pastedText(), std::optional<QString>(QStringLiteral("A note without history.")));
    EXPECT_TRUE(state().is(Kind::idle));
    EXPECT_TRUE(storedRecords().isEmpty());
}
