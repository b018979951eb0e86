// Re-transcription of a history record against the fake service: what is sent, what is written,
// and what a failure, a busy run, a deletion or a closed screen leave behind.
#include "Features/History/HistoryViewModel.h"

#include "Dictation/Glossary.h"
#include "Dictation/PolishPrompts.h"
#include "Dictation/PolishService.h"
#include "Dictation/RemoteDictionaryManager.h"
#include "FakeService/FakeService.h"
#include "FakeService/VantuServiceRoutes.h"
#include "Features/SignedInStore.h"
#include "Foundation/UserDefaults.h"
#include "Models/DictionaryWord.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Service/KeychainManager.h"
#include "Service/VantuAPIClient.h"
#include "Support/TaskOutcome.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSignalSpy>

using namespace vantu;
using namespace vantu::test;
using namespace std::chrono_literals;

namespace {

const QString owner = QStringLiteral("owner@example.com");
const QString transcribePath = QStringLiteral("/api/v1/transcribe");
const QString polishPath = QStringLiteral("/api/v1/polish");

// The multipart field `name` of a transcription request, or nothing when it was not sent.
std::optional<QByteArray> formField(const QByteArray& body, const QByteArray& name)
{
    const QByteArray head = "name=\"" + name + "\"\r\n\r\n";
    const qsizetype start = body.indexOf(head);
    if (start < 0)
        return std::nullopt;
    const qsizetype from = start + head.size();
    return body.mid(from, body.indexOf("\r\n--", from) - from);
}

QJsonArray messagesOf(const QList<QVariantMap>& messages)
{
    QJsonArray array;
    for (const QVariantMap& message : messages)
        array.append(QJsonObject::fromVariantMap(message));
    return array;
}

class HistoryRetranscriptionTest : public SignedInStore {
protected:
    void SetUp() override
    {
        SignedInStore::SetUp();
        // The system dictionary in force is an empty download, so that only the user's words count.
        const QString cache = RemoteDictionaryManager::defaultCacheFilePath();
        ASSERT_FALSE(cache.isEmpty());
        QDir().mkpath(QFileInfo(cache).absolutePath());
        QSaveFile file(cache);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"version":1,"groups":[]})");
        ASSERT_TRUE(file.commit());
        ASSERT_TRUE(RemoteDictionaryManager::shared().cachedGroups().has_value());
        ASSERT_TRUE(RemoteDictionaryManager::shared().cachedGroups()->isEmpty());

        ASSERT_TRUE(service.start());
        routes.installOn(service);
        keychain.save(QString::fromLatin1(routes.token), KeychainManager::Key::jwtToken);
        client.setBaseURLProvider([this] { return service.baseUrl(); });
        UserDefaults::standard().remove(QStringLiteral("speechLanguage"));
    }
    void TearDown() override
    {
        model.reset();
        UserDefaults::standard().remove(QStringLiteral("speechLanguage"));
        SignedInStore::TearDown();
    }

    std::shared_ptr<DictationRecord> record(const std::optional<QByteArray>& audio, const std::optional<QByteArray>& stt)
    {
        auto row = std::make_shared<DictationRecord>(QStringLiteral("old raw"), QStringLiteral("old polished"), 2.5, 12,
                                                     audio, stt, QStringLiteral("Editor"), QStringLiteral("Default"), owner);
        context().insert(row);
        context().save();
        return row;
    }

    void addWord(const QString& word, const std::optional<QString>& category)
    {
        context().insert(std::make_shared<DictionaryWord>(word, category, false));
        context().save();
        m_clock->advance(1s);  // creation order
    }

    void retranscribe(const std::shared_ptr<DictationRecord>& r) { finish(model->retranscribe(r, context())); }

    QJsonObject lastPolishBody() const
    {
        const auto requests = service.requests("POST", polishPath);
        return requests.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(requests.last().body).object();
    }

    static void expectUnchanged(const DictationRecord& r)
    {
        EXPECT_EQ(r.rawTranscript(), QStringLiteral("old raw"));
        EXPECT_EQ(r.polishedText(), QStringLiteral("old polished"));
        EXPECT_EQ(r.characterCount(), 12);
    }

    FakeService service;
    VantuServiceRoutes routes;
    FakeSecretStore secrets;
    KeychainManager keychain{secrets, QStringLiteral("ai.vantu.history-retranscription-tests")};
    VantuAPIClient client{keychain};
    std::unique_ptr<HistoryViewModel> model = std::make_unique<HistoryViewModel>(client);
};

} // namespace

TEST_F(HistoryRetranscriptionTest, SendsTheUploadedAudioFirstWithTheLanguageFamilyThenPolishesInTheFullLanguage)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> audio, stt;
        std::optional<QString> setting;
        QByteArray sent;
        QByteArray transcriptionLanguage;
        QString polishLanguage;
    };
    const Case cases[] = {
        {"both kept, no setting", QByteArray("KEPT-AUDIO"), QByteArray("UPLOADED-AUDIO"), std::nullopt,
         "UPLOADED-AUDIO", "zh", QStringLiteral("zh-TW")},
        {"only the kept audio, British English", QByteArray("KEPT-AUDIO"), std::nullopt, QStringLiteral("en-GB"),
         "KEPT-AUDIO", "en", QStringLiteral("en-GB")},
        {"only the uploaded audio, Cantonese", std::nullopt, QByteArray("UPLOADED-AUDIO"), QStringLiteral("zh-HK"),
         "UPLOADED-AUDIO", "zh", QStringLiteral("zh-HK")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setting)
            UserDefaults::standard().setString(QStringLiteral("speechLanguage"), *c.setting);
        else
            UserDefaults::standard().remove(QStringLiteral("speechLanguage"));
        service.clearRequests();
        const auto r = record(c.audio, c.stt);

        retranscribe(r);

        const auto transcriptions = service.requests("POST", transcribePath);
        ASSERT_EQ(transcriptions.size(), 1);
        const QByteArray body = transcriptions.first().body;
        EXPECT_TRUE(body.contains("\r\n\r\n" + c.sent + "\r\n"));
        EXPECT_FALSE(body.contains(c.sent == "KEPT-AUDIO" ? "UPLOADED-AUDIO" : "KEPT-AUDIO"));
        EXPECT_EQ(formField(body, "language"), c.transcriptionLanguage);
        EXPECT_EQ(formField(body, "prompt"), std::nullopt) << "no glossary words";
        EXPECT_EQ(formField(body, "user_words"), std::nullopt);

        const QJsonObject polish = lastPolishBody();
        EXPECT_EQ(polish.value("language").toString(), c.polishLanguage);
        EXPECT_EQ(polish.value("hasScreenContext"), QJsonValue(false));
        EXPECT_EQ(polish.value("messages").toArray(),
                  messagesOf(PolishService::buildMessages(PolishPrompts::polishingRules(c.polishLanguage),
                                                          QString::fromUtf8(routes.transcript), c.polishLanguage,
                                                          std::nullopt, std::nullopt, std::nullopt)));
        EXPECT_EQ(r->rawTranscript(), QString::fromUtf8(routes.transcript));
        EXPECT_FALSE(model->retranscribingRecordID().isValid());
    }
}

TEST_F(HistoryRetranscriptionTest, TheGlossaryGoesToThePromptAndToTheRulesAsOneFlatList)
{
    addWord(QStringLiteral("Vite"), QStringLiteral("工具"));
    addWord(QStringLiteral("Zed"), std::nullopt);
    addWord(QStringLiteral("Kubernetes"), QStringLiteral("工具"));
    const QStringList words{QStringLiteral("Vite"), QStringLiteral("Zed"), QStringLiteral("Kubernetes")};
    const auto r = record(QByteArray("KEPT-AUDIO"), std::nullopt);

    retranscribe(r);

    const auto transcriptions = service.requests("POST", transcribePath);
    ASSERT_EQ(transcriptions.size(), 1);
    EXPECT_EQ(formField(transcriptions.first().body, "prompt"), QByteArray("Glossary: Vite, Zed, Kubernetes"));
    EXPECT_EQ(formField(transcriptions.first().body, "user_words"), std::nullopt);
    const QString rules = PolishPrompts::polishingRules(QStringLiteral("zh-TW"))
        + PolishPrompts::vocabularySection(words, QStringLiteral("zh-TW"));
    EXPECT_TRUE(rules.contains(QStringLiteral("Vite、Zed、Kubernetes")));
    EXPECT_EQ(lastPolishBody().value("messages").toArray(),
              messagesOf(PolishService::buildMessages(rules, QString::fromUtf8(routes.transcript), QStringLiteral("zh-TW"),
                                                      std::nullopt, std::nullopt, std::nullopt)));
}

TEST_F(HistoryRetranscriptionTest, SuccessWritesTheThreeFieldsWhichReachTheStoreByAutosave)
{
    context().setAutosaveEnabled(true);
    service.route("POST", transcribePath, FakeResponse::json(200, R"({"text":"new raw words","likelyNoSpeech":true})"));
    // Six characters as the user sees them: a combining accent and a toned emoji count once each.
    service.route("POST", polishPath, FakeResponse::json(200, QByteArray(R"({"text":"Cafe)") + "\xcc\x81 \xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd" + R"("})"));
    const QString polished = QStringLiteral("Cafe\u0301 \U0001F44D\U0001F3FD");
    const auto r = record(QByteArray("KEPT-AUDIO"), QByteArray("UPLOADED-AUDIO"));
    const PersistentIdentifier id = r->persistentModelID();
    const QDateTime timestamp = r->timestamp();
    QSignalSpy busy(model.get(), &HistoryViewModel::retranscribingRecordIDChanged);

    retranscribe(r);

    EXPECT_EQ(busy.count(), 2) << "set, then cleared";
    EXPECT_EQ(r->rawTranscript(), QStringLiteral("new raw words"));
    EXPECT_EQ(r->polishedText(), polished);
    EXPECT_EQ(r->characterCount(), 6);
    ASSERT_TRUE(waitUntil([this] { return !context().hasChanges(); })) << "autosaved";

    m_container.reset();
    m_container = std::make_unique<ModelContainer>(vantuSchema(), m_path);
    const auto stored = m_container->mainContext().model<DictationRecord>(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->rawTranscript(), QStringLiteral("new raw words"));
    EXPECT_EQ(stored->polishedText(), polished);
    EXPECT_EQ(stored->characterCount(), 6);
    EXPECT_EQ(stored->timestamp(), timestamp);
    EXPECT_EQ(stored->durationSeconds(), 2.5);
    EXPECT_EQ(stored->audioData(), QByteArray("KEPT-AUDIO"));
    EXPECT_EQ(stored->sttData(), QByteArray("UPLOADED-AUDIO"));
    EXPECT_EQ(stored->sourceApp(), QStringLiteral("Editor"));
    EXPECT_EQ(stored->modeName(), QStringLiteral("Default"));
    EXPECT_EQ(stored->userEmail(), owner);
}

TEST_F(HistoryRetranscriptionTest, AFailedStepLeavesTheRecordAsItWas)
{
    struct Case {
        const char* name;
        FakeResponse transcription;
        FakeResponse polish;
        int polishRequests;
    };
    const Case cases[] = {
        {"the service refuses the transcription", FakeResponse::text(500, "overloaded"), FakeResponse::json(200, R"({"text":"x"})"), 0},
        {"an empty transcript", FakeResponse::json(200, R"({"text":"","likelyNoSpeech":false})"), FakeResponse::json(200, R"({"text":"x"})"), 0},
        {"a transcription answer that does not decode", FakeResponse::json(200, R"({"transcript":"x"})"), FakeResponse::json(200, R"({"text":"x"})"), 0},
        {"the service refuses the polish", FakeResponse::json(200, R"({"text":"fresh","likelyNoSpeech":false})"), FakeResponse::text(503, "busy"), 1},
        {"an empty polished text", FakeResponse::json(200, R"({"text":"fresh","likelyNoSpeech":false})"), FakeResponse::json(200, R"({"text":""})"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearRequests();
        service.enqueue("POST", transcribePath, c.transcription);
        service.enqueue("POST", polishPath, c.polish);
        const auto r = record(QByteArray("KEPT-AUDIO"), std::nullopt);

        retranscribe(r);

        expectUnchanged(*r);
        EXPECT_FALSE(model->retranscribingRecordID().isValid());
        EXPECT_EQ(service.requests("POST", polishPath).size(), c.polishRequests);
        // Answers a case did not use go.
        service.removeRoute("POST", transcribePath);
        service.removeRoute("POST", polishPath);
        routes.installOn(service);
    }
    // A record without any audio sends nothing and never turns busy.
    service.clearRequests();
    QSignalSpy busy(model.get(), &HistoryViewModel::retranscribingRecordIDChanged);
    retranscribe(record(std::nullopt, std::nullopt));
    EXPECT_EQ(service.requestCount(), 0);
    EXPECT_EQ(busy.count(), 0);
}

TEST_F(HistoryRetranscriptionTest, ASecondRequestWhileOneRunsSendsNothing)
{
    service.enqueue("POST", transcribePath, FakeResponse::json(200, R"({"text":"first","likelyNoSpeech":false})").withDelay(1s));
    const auto first = record(QByteArray("FIRST"), std::nullopt);
    const auto other = record(QByteArray("OTHER"), std::nullopt);
    auto running = std::make_shared<Outcome<void>>();
    (void)collect(model->retranscribe(first, context()), running);
    ASSERT_TRUE(service.waitForRequests(1));
    EXPECT_EQ(model->retranscribingRecordID(), first->persistentModelID());

    for (const auto& r : {first, other}) {
        const auto outcome = finish(model->retranscribe(r, context()));
        EXPECT_TRUE(outcome->value.has_value()) << "returns at once";
    }
    EXPECT_EQ(model->retranscribingRecordID(), first->persistentModelID());

    m_clock->advance(1s);
    ASSERT_TRUE(waitUntil([&] { return running->done; }));
    EXPECT_EQ(service.requests("POST", transcribePath).size(), 1);
    EXPECT_FALSE(model->retranscribingRecordID().isValid());
    EXPECT_EQ(first->rawTranscript(), QStringLiteral("first"));
    expectUnchanged(*other);

    // Idle again: the next request runs.
    retranscribe(other);
    EXPECT_EQ(service.requests("POST", transcribePath).size(), 2);
    EXPECT_EQ(other->rawTranscript(), QString::fromUtf8(routes.transcript));
}

TEST_F(HistoryRetranscriptionTest, ARecordDeletedDuringTheRunIsNotBroughtBack)
{
    context().setAutosaveEnabled(true);
    signIn(owner);
    for (const bool clearAll : {false, true}) {
        SCOPED_TRACE(clearAll ? "the history cleared" : "the record deleted");
        service.clearRequests();
        service.enqueue("POST", polishPath, FakeResponse::json(200, R"({"text":"late"})").withDelay(1s));
        const auto r = record(QByteArray("KEPT-AUDIO"), std::nullopt);
        const PersistentIdentifier id = r->persistentModelID();
        model->loadFirstPage(context());
        auto running = std::make_shared<Outcome<void>>();
        (void)collect(model->retranscribe(r, context()), running);
        ASSERT_TRUE(service.waitForRequests(2));  // the polish waits for the clock

        if (clearAll) {
            model->deleteAll(context());
            ASSERT_TRUE(waitUntil([this] { return !model->isDeletingAll(); }));
        } else {
            model->remove(r, context());
        }
        m_clock->advance(1s);
        ASSERT_TRUE(waitUntil([&] { return running->done; }));
        EXPECT_FALSE(model->retranscribingRecordID().isValid());
        ASSERT_TRUE(waitUntil([this] { return !context().hasChanges(); }));

        EXPECT_EQ(context().model<DictationRecord>(id), nullptr);
        EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZDICTATIONRECORD")), 0);
    }
}

TEST_F(HistoryRetranscriptionTest, AScreenClosedDuringTheRunKeepsTheResult)
{
    service.enqueue("POST", polishPath, FakeResponse::json(200, R"({"text":"kept anyway"})").withDelay(1s));
    const auto r = record(QByteArray("KEPT-AUDIO"), std::nullopt);
    auto running = std::make_shared<Outcome<void>>();
    (void)collect(model->retranscribe(r, context()), running);
    ASSERT_TRUE(service.waitForRequests(2));

    model.reset();
    m_clock->advance(1s);
    ASSERT_TRUE(waitUntil([&] { return running->done; }));
    EXPECT_FALSE(running->error);
    EXPECT_EQ(r->polishedText(), QStringLiteral("kept anyway"));
    EXPECT_EQ(r->rawTranscript(), QString::fromUtf8(routes.transcript));
    context().save();
    const auto stored = context().fetch<DictationRecord>();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first()->polishedText(), QStringLiteral("kept anyway"));
}
