// What the client puts on the wire before anything is sent: the multipart body byte for byte, the
// boundary, the addresses, the common headers and the error texts.
#include "Foundation/TestClock.h"
#include "Foundation/UserDefaults.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Service/APIConfiguration.h"
#include "Service/AppSettingsSnapshot.h"
#include "Service/DeviceFacts.h"
#include "Service/KeychainManager.h"
#include "Service/UnsafeServiceAddressError.h"
#include "Service/VantuAPIClient.h"
#include "Service/VantuAPIError.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace vantu;

namespace {

TEST(TranscriptionBody, MatchesTheLayoutByteForByte)
{
    const QByteArray ogg("OggS\x00\x02rest", 10);
    const QByteArray wav("RIFF....WAVE");
    const struct {
        const char* what;
        QByteArray audio;
        QString language;
        std::optional<QString> prompt;
        QStringList words;
        QByteArray expected;
    } cases[] = {
        {"ogg with everything", ogg, "zh", QStringLiteral("Vantu, 王"), {"a", "b,c"},
         "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"audio.ogg\"\r\nContent-Type: audio/ogg\r\n\r\n"
             + ogg + "\r\n--B\r\nContent-Disposition: form-data; name=\"language\"\r\n\r\nzh\r\n"
             "--B\r\nContent-Disposition: form-data; name=\"prompt\"\r\n\r\n" + QStringLiteral("Vantu, 王").toUtf8() + "\r\n"
             "--B\r\nContent-Disposition: form-data; name=\"user_words\"\r\n\r\na,b,c\r\n--B--\r\n"},
        {"wav, empty prompt, no words", wav, "en", QString(), {},
         "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"audio.wav\"\r\nContent-Type: audio/wav\r\n\r\n"
             + wav + "\r\n--B\r\nContent-Disposition: form-data; name=\"language\"\r\n\r\nen\r\n--B--\r\n"},
        {"absent prompt, empty language", wav, "", std::nullopt, {"x"},
         "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"audio.wav\"\r\nContent-Type: audio/wav\r\n\r\n"
             + wav + "\r\n--B\r\nContent-Disposition: form-data; name=\"language\"\r\n\r\n\r\n"
             "--B\r\nContent-Disposition: form-data; name=\"user_words\"\r\n\r\nx\r\n--B--\r\n"},
        {"three bytes of OggS", "Ogg", "zh", std::nullopt, {},
         "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"audio.wav\"\r\nContent-Type: audio/wav\r\n\r\n"
         "Ogg\r\n--B\r\nContent-Disposition: form-data; name=\"language\"\r\n\r\nzh\r\n--B--\r\n"},
        {"no audio", "", "zh", std::nullopt, {},
         "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"audio.wav\"\r\nContent-Type: audio/wav\r\n\r\n"
         "\r\n--B\r\nContent-Disposition: form-data; name=\"language\"\r\n\r\nzh\r\n--B--\r\n"},
        {"exactly OggS", "OggS", "zh", std::nullopt, {},
         "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"audio.ogg\"\r\nContent-Type: audio/ogg\r\n\r\n"
         "OggS\r\n--B\r\nContent-Disposition: form-data; name=\"language\"\r\n\r\nzh\r\n--B--\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VantuAPIClient::transcriptionBody("B", c.audio, c.language, c.prompt, c.words), c.expected) << c.what;
}

TEST(TranscriptionBody, BoundaryIsAFreshUpperCaseUuid)
{
    const QRegularExpression form(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    QSet<QByteArray> seen;
    for (int i = 0; i < 20; ++i) {
        const QByteArray boundary = VantuAPIClient::newBoundary();
        EXPECT_TRUE(form.match(QString::fromLatin1(boundary)).hasMatch()) << boundary.constData();
        seen.insert(boundary);
    }
    EXPECT_EQ(seen.size(), 20);
}

TEST(ServiceAddress, EndpointIsAppendedWithExactlyOneSlash)
{
    const struct {
        const char* base;
        const char* expected;
    } cases[] = {
        {"https://vantu.app", "https://vantu.app/api/v1/transcribe"},
        {"https://vantu.app/", "https://vantu.app/api/v1/transcribe"},
        {"https://example.com/prefix", "https://example.com/prefix/api/v1/transcribe"},
        {"https://example.com/prefix/", "https://example.com/prefix/api/v1/transcribe"},
        {"http://127.0.0.1:8123/a%20b", "http://127.0.0.1:8123/a%20b/api/v1/transcribe"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(APIConfiguration::endpointURL(QUrl(QString::fromUtf8(c.base)), QStringLiteral("api/v1/transcribe"))
                      .toString(QUrl::FullyEncoded),
                  QString::fromUtf8(c.expected))
            << c.base;
}

TEST(ServiceAddress, TokenGoesOnlyToHttpsOrLoopbackHttp)
{
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://vantu.app", true},         {"https://10.0.0.5:8443/x", true},
        {"http://127.0.0.1:9000", true},     {"http://127.8.9.10", true},
        {"http://[::1]:9000", true},         {"http://localhost:80", true},
        {"http://vantu.app", false},         {"http://192.168.1.2", false},
        {"http://localhost.evil.com", false}, {"ftp://127.0.0.1", false},
        {"file:///tmp/x", false},            {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(APIConfiguration::mayCarryToken(QUrl(QString::fromUtf8(c.url))), c.allowed) << c.url;
}

TEST(ServiceAddress, BaseURLComesFromTheEnvironmentElseTheBuiltInAddress)
{
    qunsetenv("VANTU_API_BASE_URL");
    EXPECT_EQ(APIConfiguration::apiBaseURL(), QUrl(QStringLiteral("https://vantu.app")));
    qputenv("VANTU_API_BASE_URL", "http://127.0.0.1:4321/base");
    EXPECT_EQ(APIConfiguration::apiBaseURL(), QUrl(QStringLiteral("http://127.0.0.1:4321/base")));
    qputenv("VANTU_API_BASE_URL", "not a url");
    EXPECT_EQ(APIConfiguration::apiBaseURL(), QUrl(QStringLiteral("https://vantu.app")));
    qunsetenv("VANTU_API_BASE_URL");
}

class CommonHeadersTest : public ::testing::Test {
protected:
    CommonHeadersTest()
    {
        DeviceFacts::setMicrophoneNameSource([] { return std::optional<QString>(QStringLiteral("Test Mic")); });
        DeviceFacts::refreshCurrentMicName();
    }

    FakeSecretStore store;
    KeychainManager keychain{store, QStringLiteral("ai.vantu.keychain")};
    VantuAPIClient client{keychain};

    QNetworkRequest request(const char* url = "https://vantu.app/api/v1/polish")
    {
        return QNetworkRequest(QUrl(QString::fromUtf8(url)));
    }
};

TEST_F(CommonHeadersTest, NoEmptyOrMalformedTokenSetsNothing)
{
    // A token that is not a bearer token (RFC 6750's token68) could break the header line.
    const std::optional<QString> tokens[] = {
        std::nullopt,
        QString(),
        QStringLiteral("tok\r\nX-Injected: yes"),
        QStringLiteral("tok\nen"),
        QStringLiteral("tok en"),
        QStringLiteral("tok\ten"),
        QStringLiteral("t\u00F6ken"),
        QStringLiteral("tok\u2028en"),
        QStringLiteral("=="),
    };
    for (const std::optional<QString>& token : tokens) {
        SCOPED_TRACE(token.value_or(QStringLiteral("<none>")).toStdString());
        store.removeAll(keychain.service());
        if (token)
            keychain.save(*token, KeychainManager::Key::jwtToken);
        QNetworkRequest r = request();
        try {
            client.applyCommonHeaders(r);
            FAIL() << "no error";
        } catch (const VantuAPIError& error) {
            EXPECT_EQ(error.kind(), VantuAPIError::Kind::notAuthenticated);
        }
        EXPECT_TRUE(r.rawHeaderList().isEmpty());
    }
}

TEST_F(CommonHeadersTest, HeadersInOrderWithOnboardingOnlyWhenSet)
{
    keychain.save(QStringLiteral("tok"), KeychainManager::Key::jwtToken);
    QNetworkRequest r = request();
    client.applyCommonHeaders(r);
    const QList<QByteArray> expected = {"Authorization", "X-App-Version", "X-OS-Version", "X-Device-Model",
                                        "X-Arch",        "X-Chip-Brand",  "X-Mic-Name",   "X-App-Settings"};
    EXPECT_EQ(r.rawHeaderList(), expected);
    EXPECT_EQ(r.rawHeader("Authorization"), "Bearer tok");
    EXPECT_EQ(r.rawHeader("X-App-Version"), QByteArray(VANTU_VERSION));
    EXPECT_EQ(r.rawHeader("X-OS-Version"), DeviceFacts::osVersionString().toUtf8());
    EXPECT_EQ(r.rawHeader("X-App-Settings"), AppSettingsSnapshot::headerValue().toLatin1());
    EXPECT_TRUE(r.rawHeader("X-Arch") == "x86_64" || r.rawHeader("X-Arch") == "arm64") << r.rawHeader("X-Arch").constData();

    client.setIsOnboarding(true);
    QNetworkRequest onboarding = request();
    client.applyCommonHeaders(onboarding);
    QList<QByteArray> withFlag = expected;
    withFlag.append("X-Onboarding");
    EXPECT_EQ(onboarding.rawHeaderList(), withFlag);
    EXPECT_EQ(onboarding.rawHeader("X-Onboarding"), "true");
}

TEST_F(CommonHeadersTest, WithoutAVersionTheHeaderIsLeftOut)
{
    keychain.save(QStringLiteral("tok"), KeychainManager::Key::jwtToken);
    client.setAppVersion(std::nullopt);
    QNetworkRequest r = request();
    client.applyCommonHeaders(r);
    EXPECT_FALSE(r.rawHeaderList().contains("X-App-Version"));
    EXPECT_EQ(r.rawHeaderList().size(), 7);
}

TEST_F(CommonHeadersTest, AMicrophoneNameNeverBreaksTheHeaderLine)
{
    keychain.save(QStringLiteral("tok"), KeychainManager::Key::jwtToken);
    DeviceFacts::setMicrophoneNameSource([] { return std::optional<QString>(QStringLiteral("Evil\r\nX-Injected: 1 麥克風")); });
    DeviceFacts::refreshCurrentMicName();
    QNetworkRequest r = request();
    client.applyCommonHeaders(r);
    const QByteArray mic = r.rawHeader("X-Mic-Name");
    EXPECT_FALSE(mic.contains('\r'));
    EXPECT_FALSE(mic.contains('\n'));
    // Non-ASCII characters are sent as their UTF-8 bytes.
    EXPECT_EQ(mic, QStringLiteral("EvilX-Injected: 1 麥克風").toUtf8());
}

TEST_F(CommonHeadersTest, ABearerTokenGoesOutAsItIs)
{
    for (const QString& token : {QStringLiteral("aZ09-._~+/x=="), QStringLiteral("eyJ.eyJ.sig")}) {
        keychain.save(token, KeychainManager::Key::jwtToken);
        QNetworkRequest r = request();
        client.applyCommonHeaders(r);
        EXPECT_EQ(r.rawHeader("Authorization"), "Bearer " + token.toLatin1());
    }
}

TEST_F(CommonHeadersTest, NoHeaderValueCarriesAControlCharacter)
{
    keychain.save(QStringLiteral("tok"), KeychainManager::Key::jwtToken);
    DeviceFacts::setMicrophoneNameSource([] { return std::optional<QString>(QStringLiteral("Mic\x7f\x1b[2J\u0085\u2029\0end")); });
    DeviceFacts::refreshCurrentMicName();
    client.setAppVersion(QStringLiteral("1.0\r\nX-Injected: yes"));
    QNetworkRequest r = request();
    client.applyCommonHeaders(r);
    for (const QByteArray& name : r.rawHeaderList()) {
        const QString value = QString::fromUtf8(r.rawHeader(name));
        for (const QChar c : value)
            EXPECT_FALSE(c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
                         || c.category() == QChar::Separator_Paragraph)
                << name.constData() << " holds U+" << QString::number(c.unicode(), 16).toStdString();
    }
    EXPECT_EQ(r.rawHeader("X-App-Version"), "1.0X-Injected: yes");
}

TEST_F(CommonHeadersTest, TokenIsNotSentToAPlainHttpHost)
{
    keychain.save(QStringLiteral("tok"), KeychainManager::Key::jwtToken);
    QNetworkRequest r = request("http://vantu.app/api/v1/polish");
    EXPECT_THROW(client.applyCommonHeaders(r), UnsafeServiceAddressError);
    EXPECT_TRUE(r.rawHeader("Authorization").isEmpty());
}

TEST(VantuAPIErrorText, DescriptionsOfEveryCase)
{
    EXPECT_EQ(VantuAPIError::httpError(204, QString()).description(), QStringLiteral("HTTP 204: "));
    EXPECT_EQ(VantuAPIError::httpError(500, QStringLiteral("boom")).description(), QStringLiteral("HTTP 500: boom"));
    EXPECT_EQ(VantuAPIError::notAuthenticated().description(), QStringLiteral("尚未登入"));
    EXPECT_EQ(VantuAPIError::unauthorized().description(), QStringLiteral("登入已過期，請重新登入"));
    EXPECT_EQ(VantuAPIError::emptyResponse().description(), QStringLiteral("伺服器回傳空結果"));
    EXPECT_EQ(VantuAPIError::networkError(QStringLiteral("x")).description(), QStringLiteral("網路錯誤：x"));

    // The interface language follows "speechLanguage"; HTTP texts are never translated.
    UserDefaults::standard().setString(QStringLiteral("speechLanguage"), QStringLiteral("en-US"));
    EXPECT_NE(VantuAPIError::notAuthenticated().description(), QStringLiteral("尚未登入"));
    EXPECT_EQ(VantuAPIError::httpError(500, QStringLiteral("boom")).description(), QStringLiteral("HTTP 500: boom"));
    UserDefaults::standard().remove(QStringLiteral("speechLanguage"));
}

} // namespace
