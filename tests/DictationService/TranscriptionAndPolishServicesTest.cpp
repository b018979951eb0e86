// The transcription and polish services against the fake service: the requests they make and the
// values they return.
#include "Dictation/PolishPrompts.h"
#include "Dictation/PolishService.h"
#include "Dictation/TranscriptionService.h"

#include "FakeService/FakeService.h"
#include "FakeService/VantuServiceRoutes.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Service/DecodingError.h"
#include "Service/KeychainManager.h"
#include "Service/VantuAPIError.h"
#include "Service/VantuAPIClient.h"
#include "Support/TaskOutcome.h"
#include "Support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <qcorotask.h>

#include <gtest/gtest.h>

using namespace vantu;
using namespace vantu::test;

namespace {

QJsonArray expectedMessages(const QString& rules, const QString& transcript, const QString& locale,
                            const std::optional<QString>& outputLocale, const std::optional<QString>& screenText,
                            const std::optional<QString>& customInstructions)
{
    QJsonArray messages;
    for (const QVariantMap& message : PolishService::buildMessages(rules, transcript, locale, outputLocale, screenText, customInstructions))
        messages.append(QJsonObject::fromVariantMap(message));
    return messages;
}

class DictationServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_service.start());
        m_routes.installOn(m_service);
        m_keychain.save(QString::fromLatin1(m_routes.token), KeychainManager::Key::jwtToken);
        m_client.setBaseURLProvider([this] { return m_service.baseUrl(); });
    }

    QJsonObject lastBody() const
    {
        const auto request = m_service.lastRequest();
        return request ? QJsonDocument::fromJson(request->body).object() : QJsonObject();
    }

    FakeSecretStore m_store;
    KeychainManager m_keychain{m_store};
    VantuAPIClient m_client{m_keychain};
    FakeService m_service;
    VantuServiceRoutes m_routes;
};

} // namespace

TEST_F(DictationServicesTest, TranscriptionReturnsTheServiceResultAsReceived)
{
    TranscriptionService service(&m_client);
    const TranscriptionResult result = QCoro::waitFor(service.transcribe(
        QByteArray("OggS audio"), QStringLiteral("zh"), QStringLiteral("Glossary: Vite"), {QStringLiteral("Vite")}));
    EXPECT_EQ(result, (TranscriptionResult{QStringLiteral("fake transcript"), false, QStringLiteral("fake"), QStringLiteral("fake-stt")}));
    ASSERT_EQ(m_service.requests("POST", QStringLiteral("/api/v1/transcribe")).size(), 1);
    const QByteArray body = m_service.lastRequest()->body;
    EXPECT_TRUE(body.contains("Glossary: Vite"));
    EXPECT_TRUE(body.contains("OggS audio"));

    m_service.enqueue("POST", QStringLiteral("/api/v1/transcribe"),
                      FakeResponse::json(200, R"({"text":"  。 ","likelyNoSpeech":true,"provider":null})"));
    const TranscriptionResult silent = QCoro::waitFor(service.transcribe(QByteArray("OggS"), QStringLiteral("en"), std::nullopt, {}));
    EXPECT_EQ(silent, (TranscriptionResult{QStringLiteral("  。 "), true, std::nullopt, std::nullopt}));
}

TEST_F(DictationServicesTest, PolishSendsRulesVocabularyAndLanguage)
{
    PolishService service(&m_client);
    const QList<VocabularyGroup> vocabulary = {{QStringLiteral("工具"), {QStringLiteral("Vite")}}, {std::nullopt, {QStringLiteral("Zed")}}};

    const PolishOutput output = QCoro::waitFor(service.polish(QStringLiteral(" um hello vite "), QStringLiteral("zh-TW"), std::nullopt,
                                                              QStringLiteral("screen words"), QStringLiteral("Be brief"), vocabulary));
    const QString rules = PolishPrompts::polishingRules(QStringLiteral("zh-TW"))
        + PolishPrompts::categorizedVocabularySection(vocabulary, QStringLiteral("zh-TW"));
    QJsonObject body = lastBody();
    EXPECT_EQ(body.value("messages").toArray(),
              expectedMessages(rules, QStringLiteral(" um hello vite "), QStringLiteral("zh-TW"), std::nullopt,
                               QStringLiteral("screen words"), QStringLiteral("Be brief")));
    EXPECT_EQ(body.value("language").toString(), QStringLiteral("zh-TW"));
    EXPECT_EQ(body.value("hasScreenContext"), QJsonValue(true));
    // The fake service answers with the last message's content.
    EXPECT_EQ(output, (PolishOutput{body.value("messages").toArray().last().toObject().value("content").toString(),
                                    QStringLiteral("fake"), QStringLiteral("fake-llm")}));

    // No vocabulary: the rules alone; no screen text: hasScreenContext false, sent as such.
    QCoro::waitFor(service.polish(QStringLiteral("hola"), QStringLiteral("es-419"), QStringLiteral("en-US"), std::nullopt,
                                  std::nullopt, {}));
    body = lastBody();
    EXPECT_EQ(body.value("messages").toArray(),
              expectedMessages(PolishPrompts::polishingRules(QStringLiteral("es-419")), QStringLiteral("hola"),
                               QStringLiteral("es-419"), QStringLiteral("en-US"), std::nullopt, std::nullopt));
    EXPECT_EQ(body.value("language").toString(), QStringLiteral("es-419"));
    EXPECT_EQ(body.value("hasScreenContext"), QJsonValue(false));

    // An empty screen text still counts as screen context.
    QCoro::waitFor(service.polish(QStringLiteral("hi"), QStringLiteral("en-US"), std::nullopt, QString(), std::nullopt, {}));
    EXPECT_EQ(lastBody().value("hasScreenContext"), QJsonValue(true));
}

TEST_F(DictationServicesTest, TheClientsErrorsPassThroughUnchanged)
{
    TranscriptionService transcription(&m_client);
    PolishService polish(&m_client);
    const auto transcribe = [&] {
        return failure(transcription.transcribe(QByteArray("OggS"), QStringLiteral("zh"), std::nullopt, {}));
    };
    const auto polishText = [&] {
        return failure(polish.polish(QStringLiteral("hi"), QStringLiteral("en-US"), std::nullopt, std::nullopt,
                                     std::nullopt, {}));
    };

    struct Case {
        const char* name;
        FakeResponse answer;
        VantuAPIError::Kind kind;
        qint64 status;
    };
    const Case cases[] = {
        {"server error", FakeResponse::text(500, "overloaded"), VantuAPIError::Kind::httpError, 500},
        {"other success status", FakeResponse::json(201, R"({"text":"x"})"), VantuAPIError::Kind::httpError, 201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_service.enqueue("POST", QStringLiteral("/api/v1/transcribe"), c.answer);
        const auto t = errorOf<VantuAPIError>(transcribe());
        EXPECT_EQ(t.kind(), c.kind);
        EXPECT_EQ(t.statusCode(), c.status);
        m_service.enqueue("POST", QStringLiteral("/api/v1/polish"), c.answer);
        const auto p = errorOf<VantuAPIError>(polishText());
        EXPECT_EQ(p.kind(), c.kind);
        EXPECT_EQ(p.description(), t.description());
    }

    // An answer that does not decode stays a decoding error.
    m_service.enqueue("POST", QStringLiteral("/api/v1/transcribe"), FakeResponse::json(200, R"({"likelyNoSpeech":false})"));
    EXPECT_NO_THROW(errorOf<DecodingError>(transcribe()));
    // Empty polish text is the client's emptyResponse.
    m_service.enqueue("POST", QStringLiteral("/api/v1/polish"), FakeResponse::json(200, R"({"text":""})"));
    EXPECT_EQ(errorOf<VantuAPIError>(polishText()).kind(), VantuAPIError::Kind::emptyResponse);

    // Signed out: nothing is sent, notAuthenticated reaches the caller.
    m_keychain.remove(KeychainManager::Key::jwtToken);
    const int before = m_service.requestCount();
    EXPECT_EQ(errorOf<VantuAPIError>(transcribe()).kind(), VantuAPIError::Kind::notAuthenticated);
    EXPECT_EQ(errorOf<VantuAPIError>(polishText()).kind(), VantuAPIError::Kind::notAuthenticated);
    EXPECT_EQ(m_service.requestCount(), before);
}
