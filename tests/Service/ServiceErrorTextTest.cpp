// What the user reads when a request to the service fails: texts of the interface language for
// transport failures and for error pages, the service's own message otherwise.
#include "Foundation/UserDefaults.h"
#include "Service/DecodingError.h"
#include "Service/TransportError.h"
#include "Service/VantuAPIError.h"

#include <gtest/gtest.h>

using namespace vantu;

namespace {

class ServiceErrorTextTest : public ::testing::Test {
protected:
    void TearDown() override { UserDefaults::standard().remove(QStringLiteral("speechLanguage")); }
};

} // namespace

TEST_F(ServiceErrorTextTest, AnErrorPageIsReplacedByATextForItsStatus)
{
    const QString gatewayPage = QStringLiteral("\n  <!DOCTYPE html><html><body><h1>502 Bad Gateway</h1></body></html>");
    struct Case {
        qint64 status;
        QString body;
        QString description;
    };
    const Case cases[] = {
        // The service's own message stands as it is, whatever its status.
        {500, QStringLiteral("overloaded"), QStringLiteral("HTTP 500: overloaded")},
        {503, QStringLiteral("維護中"), QStringLiteral("HTTP 503: 維護中")},
        {400, QStringLiteral("audio too short < 0.1 s"), QStringLiteral("HTTP 400: audio too short < 0.1 s")},
        // A page of markup is no message.
        {502, gatewayPage, QStringLiteral("HTTP 502: 伺服器暫時無法使用，請稍後再試")},
        {503, QStringLiteral("<html>down</html>"), QStringLiteral("HTTP 503: 伺服器暫時無法使用，請稍後再試")},
        {504, QStringLiteral("<HTML><HEAD><TITLE>Timeout"), QStringLiteral("HTTP 504: 伺服器暫時無法使用，請稍後再試")},
        {500, QStringLiteral("<?xml version=\"1.0\"?><Error/>"), QStringLiteral("HTTP 500: 伺服器發生錯誤")},
        {429, QStringLiteral("<html>slow down</html>"), QStringLiteral("HTTP 429: 請求過於頻繁，請稍後再試")},
        {404, QStringLiteral("<html>not found</html>"), QStringLiteral("HTTP 404: 伺服器拒絕了請求")},
        {302, QStringLiteral("<html>moved</html>"), QStringLiteral("HTTP 302: 伺服器回應無效")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        const VantuAPIError error = VantuAPIError::httpError(c.status, c.body);
        EXPECT_EQ(error.description(), c.description);
        // The body itself stays with the error, for the log.
        EXPECT_EQ(error.message(), c.body);
        EXPECT_EQ(error.statusCode(), c.status);
    }
}

TEST_F(ServiceErrorTextTest, TransportFailuresReadAsWhatTheUserCanDoAboutThem)
{
    struct Case {
        QNetworkReply::NetworkError code;
        QString description;
    };
    const QString unreachable = QStringLiteral("無法連線到伺服器，請檢查網路連線");
    const Case cases[] = {
        {QNetworkReply::ConnectionRefusedError, unreachable},
        {QNetworkReply::RemoteHostClosedError, unreachable},
        {QNetworkReply::TemporaryNetworkFailureError, unreachable},
        {QNetworkReply::ProxyConnectionRefusedError, unreachable},
        {QNetworkReply::HostNotFoundError, QStringLiteral("找不到伺服器，請檢查網路連線")},
        {QNetworkReply::TimeoutError, QStringLiteral("連線逾時，請稍後再試")},
        {QNetworkReply::SslHandshakeFailedError, QStringLiteral("無法建立安全連線")},
        {QNetworkReply::OperationCanceledError, QStringLiteral("請求已中止")},
        {QNetworkReply::TooManyRedirectsError, QStringLiteral("伺服器回應無效")},
        {QNetworkReply::ProtocolFailure, QStringLiteral("與伺服器通訊時發生錯誤")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        const TransportError error(c.code, QStringLiteral("Connection refused"));
        EXPECT_EQ(error.description(), c.description);
        EXPECT_EQ(error.detail(), QStringLiteral("Connection refused"));
    }
    EXPECT_EQ(TransportError::timedOut().description(), QStringLiteral("連線逾時，請稍後再試"));
    EXPECT_TRUE(TransportError::timedOut().isTimeout());
}

TEST_F(ServiceErrorTextTest, TheTextsFollowTheInterfaceLanguage)
{
    UserDefaults::standard().setString(QStringLiteral("speechLanguage"), QStringLiteral("en-US"));
    EXPECT_EQ(TransportError(QNetworkReply::HostNotFoundError, QString()).description(),
              QStringLiteral("The server could not be found. Check your network connection."));
    EXPECT_EQ(VantuAPIError::httpError(503, QStringLiteral("<html></html>")).description(),
              QStringLiteral("HTTP 503: The server is temporarily unavailable. Please try again later."));
    EXPECT_EQ(VantuAPIError::badServerResponse().description(), QStringLiteral("Network error: The server's response was not valid."));
    const DecodingError decoding(QStringLiteral("text"), QStringLiteral("required member is missing"));
    EXPECT_EQ(decoding.description(), QStringLiteral("The server's response could not be read."));
    EXPECT_EQ(decoding.detail(), QStringLiteral("required member is missing (text)"));

    UserDefaults::standard().setString(QStringLiteral("speechLanguage"), QStringLiteral("ja-JP"));
    EXPECT_EQ(TransportError::timedOut().description(), QStringLiteral("接続がタイムアウトしました。しばらくしてからもう一度お試しください。"));
}
