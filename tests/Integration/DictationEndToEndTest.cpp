// One whole dictation against real parts: speech from espeak-ng played into a paced PulseAudio
// source (the microphone of the test), the shared microphone stream and the real recorder and
// encoder, the fake service as the service, a real store, and the desktop test application under
// Xvfb holding the focused line edit that receives the text. The orchestrator is driven through
// its shortcut entry (toggleRecording); the indicator is the fake one.
#include "Desktop/DesktopTestSupport.h"

#include "Audio/AudioDeviceManager.h"
#include "Audio/AudioStreamHub.h"
#include "Audio/SynthesizedAudio.h"
#include "AudioDevices/PulseTestServer.h"
#include "Dictation/Glossary.h"
#include "Dictation/Graphemes.h"
#include "Dictation/MicrophoneRecorder.h"
#include "Dictation/PolishPrompts.h"
#include "Dictation/PolishService.h"
#include "Dictation/RecordingOrchestrator.h"
#include "FakeService/FakeService.h"
#include "FakeService/VantuServiceRoutes.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/UserDefaults.h"
#include "Models/AppBinding.h"
#include "Models/DictationMode.h"
#include "Models/DictationRecord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/VantuSchema.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Service/AuthManager.h"
#include "Service/KeychainManager.h"
#include "Service/VantuAPIClient.h"
#include "Support/OrchestratorFakes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <qcorotask.h>

#include <atomic>
#include <cmath>

using namespace vantu;
using namespace vantu::test;
using namespace std::chrono_literals;

namespace {

const QString transcribePath = QStringLiteral("/api/v1/transcribe");
const QString polishPath = QStringLiteral("/api/v1/polish");
const QString targetID = QStringLiteral("org.vantu.DictationTarget");
const QString targetName = QStringLiteral("Dictation Target");
const QString userEmail = QStringLiteral("user@example.com");

// One part of a multipart/form-data body.
struct FormPart {
    QString name;
    QByteArray headers;
    QByteArray content;
};

// The parts of a multipart/form-data request, in order; empty when the body does not parse.
QList<FormPart> formParts(const RecordedRequest& request)
{
    const QByteArray contentType = request.header("Content-Type");
    const QByteArray prefix = "multipart/form-data; boundary=";
    if (!contentType.startsWith(prefix))
        return {};
    const QByteArray delimiter = "--" + contentType.mid(prefix.size());
    const QByteArray& body = request.body;
    QList<FormPart> parts;
    qsizetype position = body.indexOf(delimiter + "\r\n");
    if (position != 0)
        return {};
    while (true) {
        const qsizetype start = position + delimiter.size() + 2;
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", start);
        const qsizetype next = body.indexOf("\r\n" + delimiter, start);
        if (headerEnd < 0 || next < 0 || headerEnd > next)
            return {};
        FormPart part;
        part.headers = body.mid(start, headerEnd - start);
        part.content = body.mid(headerEnd + 4, next - headerEnd - 4);
        const auto name = QRegularExpression(QStringLiteral("name=\"([^\"]*)\"")).match(QString::fromUtf8(part.headers));
        part.name = name.captured(1);
        parts << part;
        position = next + 2;
        const QByteArray after = body.mid(position + delimiter.size(), 2);
        if (after == "--")
            return body.mid(position + delimiter.size()) == "--\r\n" ? parts : QList<FormPart>();
        if (after != "\r\n")
            return {};
    }
}

// The 16-bit samples of a WAV file's data chunk, as floats; empty when it does not parse.
std::vector<float> wavSamples(const QByteArray& wav)
{
    if (!wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        return {};
    qsizetype chunk = 12;
    while (chunk + 8 <= wav.size()) {
        const QByteArray id = wav.mid(chunk, 4);
        const qint64 size = qFromLittleEndian<quint32>(wav.constData() + chunk + 4);
        if (id == "data") {
            const qsizetype count = qsizetype(std::min<qint64>(size, wav.size() - chunk - 8) / 2);
            std::vector<float> samples(static_cast<size_t>(count));
            for (qsizetype i = 0; i < count; ++i)
                samples[size_t(i)] = float(qFromLittleEndian<qint16>(wav.constData() + chunk + 8 + 2 * i)) / 32768.0f;
            return samples;
        }
        chunk += 8 + size + (size & 1);
    }
    return {};
}

// The RMS of each millisecond (48 samples) of a 48 kHz recording.
std::vector<double> envelope(const std::vector<float>& samples)
{
    std::vector<double> blocks(samples.size() / 48);
    for (size_t b = 0; b < blocks.size(); ++b) {
        double sum = 0;
        for (size_t i = b * 48; i < b * 48 + 48; ++i)
            sum += double(samples[i]) * samples[i];
        blocks[b] = std::sqrt(sum / 48.0);
    }
    return blocks;
}

// Where in `played` the recording `upload` begins, in samples (negative when it begins before
// the played audio): the shift at which their loudness envelopes correlate best, to 1 ms.
qint64 positionInPlayed(const std::vector<float>& upload, const std::vector<float>& played)
{
    const std::vector<double> u = envelope(upload);
    const std::vector<double> p = envelope(played);
    const auto uCount = qint64(u.size());
    const auto pCount = qint64(p.size());
    double best = -2;
    qint64 bestShift = 0;
    // Shifts at which at least half of the upload overlaps the played audio.
    for (qint64 shift = -uCount / 2; shift < pCount - uCount / 2; ++shift) {
        const qint64 from = std::max<qint64>(0, -shift);
        const qint64 to = std::min(uCount, pCount - shift);
        double su = 0, sp = 0;
        for (qint64 i = from; i < to; ++i) {
            su += u[size_t(i)];
            sp += p[size_t(i + shift)];
        }
        const double n = double(to - from);
        double uv = 0, pv = 0, up = 0;
        for (qint64 i = from; i < to; ++i) {
            const double a = u[size_t(i)] - su / n;
            const double b = p[size_t(i + shift)] - sp / n;
            uv += a * a;
            pv += b * b;
            up += a * b;
        }
        const double correlation = uv > 0 && pv > 0 ? up / std::sqrt(uv * pv) : -1;
        if (correlation > best) {
            best = correlation;
            bestShift = shift;
        }
    }
    return bestShift * 48;
}

QString textOf(DesktopTestApp& app)
{
    return QString::fromUtf8(QByteArray::fromBase64(app.command(QStringLiteral("text")).toLatin1()));
}

// What one dictation is about: the mode in force (none, or one bound to the test application) and
// what the service answers.
struct DictationCase {
    std::optional<QString> modeLanguage; // with a value: a mode of that language bound to the test application
    QString transcript;                  // the service's transcript, exactly as it answers it
    QString polished;                    // the service's polished text
    QString expectedLanguage;            // the transcription's "language" field
    QString expectedLocale;              // the polish request's "language"
};

// The mode of the case with a mode.
const QString modeName = QStringLiteral("British English");
const QString modeInstructions = QStringLiteral("Use British spelling.");

class DictationEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTU_REQUIRE_DESKTOP();
        VANTU_REQUIRE_PULSEAUDIO();
        ASSERT_TRUE(dir.isValid());

        // The microphone: a paced source that records what is played into its sink.
        AudioDeviceManager::startListening();
        // Names of their own per test: a source of the same name can still be leaving the server.
        static int testNumber = 0;
        const QString suffix = QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(++testNumber);
        feedSink = QStringLiteral("vantu_e2e_feed_") + suffix;
        const QString source = QStringLiteral("vantu_e2e_mic_") + suffix;
        ASSERT_GE(pulse.loadPacedSource(feedSink, source, 48000), 0);
        ASSERT_TRUE(waitUntil([&] { return AudioDeviceManager::deviceID(source).has_value(); }));
        microphone = AudioDeviceManager::deviceID(source).value_or(0);
        ASSERT_NE(microphone, 0u);
        AudioDeviceManager::selectDevice(microphone);
        ASSERT_EQ(AudioDeviceManager::effectiveInputDeviceID(), microphone);
        AudioStreamHub& hub = AudioStreamHub::shared();
        hub.ensureRunning();
        ASSERT_TRUE(waitUntil([&] { return hub.isRunning() && hub.currentDeviceID() == microphone; }))
            << "the shared stream did not start on the test source";
        frameCounter = hub.addLiveSubscriber([this](const AudioBuffer& buffer) { capturedFrames += buffer.frameLength(); });

        // The service, and a user signed in through the browser hand-off.
        ASSERT_TRUE(service.start());
        routes.installOn(service);
        qputenv("VANTU_API_BASE_URL", service.baseUrl().toString().toUtf8());
        client.setBaseURLProvider([this] { return service.baseUrl(); });
        auth.signIn();
        ASSERT_EQ(opener.opened.size(), 1);
        // The callback carries no state: the user confirms it.
        auth.setUnverifiedSignInConfirmation([](const std::optional<QString>&, std::function<void(bool)> answer) { answer(true); });
        auth.handleCallback(QStringLiteral("vantu://auth/callback?token=%1&email=user%40example.com")
                                .arg(QString::fromLatin1(routes.token)));
        ASSERT_TRUE(auth.isAuthenticated());
        ASSERT_TRUE(waitUntil([&] { return auth.profileFetchesInFlight() == 0; }));
        ASSERT_EQ(auth.userEmail(), userEmail);

        UserDefaults& defaults = UserDefaults::standard();
        defaults.setBool(QStringLiteral("onboardingCompleted"), true);
        defaults.setBool(QStringLiteral("screenContextEnabled"), false);
        defaults.remove(QStringLiteral("speechLanguage"));
        defaults.setBool(QStringLiteral("saveAudioRecording"), false);

        container = std::make_unique<ModelContainer>(vantuSchema(), dir.filePath(QStringLiteral("vantu.store")));
        NotificationCenter::defaultCenter().addObserver(QStringLiteral("dictationRecordSaved"), &observerOwner,
                                                        [this](const Notification&) { ++recordsSaved; });

        // The application the user dictates into, its line edit focused.
        app = std::make_unique<DesktopTestApp>(QStringList{}, writeDesktopEntry(targetID, targetName),
                                               hasEnvironment("AT_SPI_BUS_ADDRESS"));
        ASSERT_TRUE(app->isRunning());
        ASSERT_TRUE(app->waitUntilActive());
        app->command(QStringLiteral("focus edit"));
    }

    void TearDown() override
    {
        orchestrator.reset();
        app.reset();
        qunsetenv("VANTU_API_BASE_URL");
        if (!microphone)
            return;
        if (frameCounter)
            AudioStreamHub::shared().unsubscribe(*frameCounter);
        AudioStreamHub::shared().stop();
        // The stream closes on its control queue: done before the test's PulseAudio source goes.
        AudioStreamHub::shared().waitForPendingWork();
        AudioDeviceManager::selectDevice(std::nullopt);
    }

    void makeOrchestrator()
    {
        auto fakePanel = std::make_unique<FakeIndicatorPanel>();
        panel = fakePanel.get();
        orchestrator = std::make_unique<RecordingOrchestrator>(RecordingOrchestrator::Collaborators{
            std::move(fakePanel), std::make_shared<MicrophoneRecorder>(), &client, &auth,
            [this](SoundEffectPlayer::Effect effect) { sounds << effect; }});
        orchestrator->setModelContext(&container->mainContext());
        orchestrator->setup();
    }

    // A dictation mode in `language`, bound to the test application.
    void addBoundMode(const QString& language)
    {
        ModelContext& context = container->mainContext();
        auto mode = std::make_shared<DictationMode>(modeName, modeInstructions, language);
        context.insert(mode);
        auto binding = std::make_shared<AppBinding>(targetID, targetName);
        context.insert(binding);
        binding->setMode(mode);
        context.save();
    }

    // Must be destroyed last: unloads the test source.
    PulseTestServer pulse;
    QTemporaryDir dir;
    QString feedSink;
    quint32 microphone = 0;
    std::atomic<qint64> capturedFrames{0};
    std::optional<AudioStreamHub::SubscriberID> frameCounter;
    QObject processes;

    FakeService service;
    VantuServiceRoutes routes;
    FakeSecretStore secrets;
    KeychainManager keychain{secrets};
    VantuAPIClient client{keychain};
    FakeUrlOpener opener;
    AuthManager auth{keychain, UserDefaults::standard()};

    std::unique_ptr<ModelContainer> container;
    QObject observerOwner;
    int recordsSaved = 0;
    QList<SoundEffectPlayer::Effect> sounds;
    std::unique_ptr<DesktopTestApp> app;
    FakeIndicatorPanel* panel = nullptr;
    std::unique_ptr<RecordingOrchestrator> orchestrator;

    // Dictates the phrase once and checks every trace the dictation leaves.
    void dictateAndCheck(const DictationCase& c);
};

} // namespace

void DictationEndToEndTest::dictateAndCheck(const DictationCase& c)
{
    if (c.modeLanguage)
        addBoundMode(*c.modeLanguage);
    makeOrchestrator();
    service.enqueue("POST", transcribePath,
                    FakeResponse::json(200, QJsonDocument(QJsonObject{{"text", c.transcript},
                                                                      {"likelyNoSpeech", false},
                                                                      {"provider", "fake"},
                                                                      {"model", "fake-stt"}})));
    service.enqueue("POST", polishPath,
                    FakeResponse::json(200, QJsonDocument(QJsonObject{{"text", c.polished},
                                                                      {"provider", "fake"},
                                                                      {"model", "fake-llm"}})));

    // As a microphone hears it in an ordinary room: the phrase 15 dB above steady background
    // noise, which starts half a second before it and goes on for a second after it.
    const std::vector<float> words = speechSamples(QStringLiteral("hello world this is a dictation test"));
    ASSERT_GT(words.size(), 48000u) << "espeak-ng or sox failed";
    const std::vector<float> clean = concatenated({silence(24000), words, silence(48000)});
    const std::vector<float> speech = mixedAtSnr(clean, pinkNoise(clean.size()), 15.0);
    const auto [onset, offset] = audibleExtent(clean, 0.01f);
    const double spokenSeconds = loudSpanSeconds(clean);

    // Start, as the shortcut does; the capture begins in a task of its own.
    orchestrator->toggleRecording();
    ASSERT_TRUE(waitUntil([&] { return orchestrator->recordingStartTime().has_value(); }))
        << "the capture did not start; state " << int(orchestrator->state().kind());
    ASSERT_EQ(orchestrator->state(), RecordingState::recording());
    // The application in front arrives from the desktop queue while the capture runs.
    ASSERT_TRUE(waitUntil([&] { return orchestrator->activeApp().has_value(); }));
    EXPECT_EQ(orchestrator->activeApp()->bundleID, targetID);
    EXPECT_EQ(bool(orchestrator->resolvedMode()), c.modeLanguage.has_value());

    // The player sends its audio without shared memory: PulseAudio 16 can abort on an assertion
    // when a client whose memfd blocks it still holds disconnects.
    qputenv("PULSE_MEMPOOL_DISABLE", "1");
    QProcess* player = PulseTestServer::play(feedSink, 48000, speech, dir, &processes);
    qunsetenv("PULSE_MEMPOOL_DISABLE");
    ASSERT_TRUE(player);
    ASSERT_TRUE(waitUntil([&] { return player->state() == QProcess::NotRunning; }, 60s));
    ASSERT_EQ(player->exitCode(), 0);
    // Half a second of the source's own silence after the played audio, so all of it is captured.
    const qint64 afterPlay = capturedFrames.load();
    ASSERT_TRUE(waitUntil([&] { return capturedFrames.load() >= afterPlay + 24000; }));

    // Stop, as the shortcut does, and wait for the processing to finish.
    orchestrator->toggleRecording();
    EXPECT_TRUE(orchestrator->hasProcessingTask());
    ASSERT_TRUE(waitUntil([&] { return !orchestrator->hasProcessingTask(); }, 90s)) << "the processing did not finish";
    EXPECT_EQ(orchestrator->state(), RecordingState::idle());
    EXPECT_EQ(orchestrator->transcript(), c.transcript);
    EXPECT_EQ(orchestrator->polishedText(), c.polished);

    // The upload: one multipart request with the Ogg/Opus recording and the speech-language family.
    const QList<RecordedRequest> uploads = service.requests("POST", transcribePath);
    ASSERT_EQ(uploads.size(), 1);
    const QList<FormPart> parts = formParts(uploads.first());
    ASSERT_FALSE(parts.isEmpty()) << "the upload is not a well-formed multipart body";
    const std::optional<QString> glossaryPrompt = QCoro::waitFor(Glossary::glossaryPromptLine(container->mainContext()));
    QStringList expectedFields{QStringLiteral("file"), QStringLiteral("language")};
    if (glossaryPrompt)
        expectedFields << QStringLiteral("prompt");
    QStringList fields;
    for (const FormPart& part : parts)
        fields << part.name;
    EXPECT_EQ(fields, expectedFields);
    EXPECT_EQ(QString::fromUtf8(parts.value(1).content), c.expectedLanguage);
    if (glossaryPrompt) {
        EXPECT_EQ(QString::fromUtf8(parts.value(2).content), *glossaryPrompt);
    }
    const FormPart& file = parts.first();
    EXPECT_TRUE(file.headers.contains("filename=\"audio.ogg\"")) << file.headers.toStdString();
    EXPECT_TRUE(file.headers.contains("Content-Type: audio/ogg")) << file.headers.toStdString();
    ASSERT_TRUE(file.content.startsWith("OggS"));

    // opusdec decodes it, and it holds the whole phrase.
    const QString opus = dir.filePath(QStringLiteral("upload.opus"));
    const QString wav = dir.filePath(QStringLiteral("upload.wav"));
    ASSERT_TRUE(writeFile(opus, file.content));
    const ToolResult decoded = runTool(QStringLiteral("opusdec"), {QStringLiteral("--rate"), QStringLiteral("48000"), opus, wav});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err.toStdString();
    QFile output(wav);
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    const std::vector<float> uploaded = wavSamples(output.readAll());
    ASSERT_GT(uploaded.size(), 48000u) << "opusdec wrote no samples";
    EXPECT_GE(double(uploaded.size()) / 48000.0, spokenSeconds) << "the upload is shorter than the phrase";
    // Laid over the played audio, the upload covers the phrase from 50 ms before its first sound
    // to its last.
    const qint64 start = positionInPlayed(uploaded, speech);
    EXPECT_LE(start, onset - 2400) << "the upload begins " << (start - onset) / 48 << " ms after the first sound";
    EXPECT_GE(start + qint64(uploaded.size()), offset + 1)
        << "the upload ends " << (offset + 1 - start - qint64(uploaded.size())) / 48 << " ms before the last sound";

    // The polish request: the full locale, no screen text, the mode's instructions, the vocabulary.
    const QList<RecordedRequest> polishes = service.requests("POST", polishPath);
    ASSERT_EQ(polishes.size(), 1);
    const QJsonObject polish = QJsonDocument::fromJson(polishes.first().body).object();
    EXPECT_EQ(polish.value("language").toString(), c.expectedLocale);
    EXPECT_EQ(polish.value("hasScreenContext"), QJsonValue(false));
    const QList<VocabularyGroup> groups = QCoro::waitFor(Glossary::groupedVocabulary(container->mainContext()));
    QString rules = PolishPrompts::polishingRules(c.expectedLocale);
    if (!groups.isEmpty())
        rules += PolishPrompts::categorizedVocabularySection(groups, c.expectedLocale);
    QJsonArray expectedMessages;
    for (const QVariantMap& message :
         PolishService::buildMessages(rules, c.transcript, c.expectedLocale, std::nullopt, std::nullopt,
                                      c.modeLanguage ? std::optional<QString>(modeInstructions) : std::nullopt))
        expectedMessages.append(QJsonObject::fromVariantMap(message));
    EXPECT_EQ(polish.value("messages").toArray(), expectedMessages);

    // The text arrives in the application's line edit.
    EXPECT_TRUE(waitUntil([&] { return textOf(*app) == c.polished; })) << textOf(*app).toStdString();
    EXPECT_FALSE(panel->promptShown) << panel->calls.join(u' ').toStdString();
    EXPECT_FALSE(panel->visible);

    // One history record of the dictation, announced once.
    const auto records = container->mainContext().fetch<DictationRecord>();
    ASSERT_EQ(records.size(), 1);
    const DictationRecord& record = *records.first();
    EXPECT_EQ(record.rawTranscript(), c.transcript);
    EXPECT_EQ(record.polishedText(), c.polished);
    EXPECT_EQ(record.characterCount(), Graphemes::count(c.polished));
    EXPECT_GE(record.durationSeconds(), spokenSeconds);
    EXPECT_EQ(record.sourceApp(), targetName);
    EXPECT_EQ(record.modeName(), c.modeLanguage ? std::optional<QString>(modeName) : std::nullopt);
    EXPECT_EQ(record.userEmail(), userEmail);
    EXPECT_EQ(record.audioData(), std::nullopt);
    EXPECT_EQ(record.sttData(), std::nullopt);
    EXPECT_EQ(recordsSaved, 1);
    // The start and stop sounds, and no error sound.
    EXPECT_EQ(sounds, (QList<SoundEffectPlayer::Effect>{SoundEffectPlayer::Effect::recordingStart,
                                                        SoundEffectPlayer::Effect::recordingStop}));
}

// No mode and no "speechLanguage" setting: the default locale zh-TW, sent as the family "zh".
// The transcript comes with spaces around it, which the history keeps.
TEST_F(DictationEndToEndTest, WithoutModeOrLanguageSettingTheDictationRunsInTraditionalChinese)
{
    dictateAndCheck({std::nullopt, QStringLiteral(" 嗯 你好世界 這是一個聽寫測試 "), QStringLiteral("你好世界，這是一個聽寫測試。"),
                     QStringLiteral("zh"), QStringLiteral("zh-TW")});
}

// A mode in British English bound to the application: transcribed as "en", polished as "en-GB"
// with the mode's instructions, recorded under the mode's name.
TEST_F(DictationEndToEndTest, TheModeBoundToTheApplicationSetsTheLanguagesAndNamesTheRecord)
{
    dictateAndCheck({QStringLiteral("en-GB"), QStringLiteral("hello world this is a dictation test"),
                     QStringLiteral("Hello world, this is a dictation test."), QStringLiteral("en"), QStringLiteral("en-GB")});
}
