// The profile picture: fetched from the fake service over loopback http, and every address or
// answer that must leave the letter avatar instead.
#include "App/AvatarLoader.h"
#include "App/AvatarView.h"
#include "FakeService/FakeService.h"
#include "Support/TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantu {
namespace {

using test::FakeResponse;
using test::FakeService;
using Phase = AvatarLoader::Phase;

QByteArray png(QSize size, QColor color = QColor(200, 60, 40))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool settled(const AvatarLoader& loader)
{
    return loader.phase() != Phase::loading;
}

class AvatarLoaderTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_service.start()); }

    QString address(const QString& path) const { return m_service.url(path).toString(); }

    FakeService m_service;
};

TEST_F(AvatarLoaderTest, APictureFromTheLoopbackServiceIsShownInTheCircle)
{
    m_service.route("GET", QStringLiteral("/avatar.png"), FakeResponse::raw(200, png({64, 48}), "image/png"));
    AvatarLoader loader;
    AvatarView row(28, &loader);
    AvatarView header(36, &loader);
    row.setLetter(QStringLiteral("A"));

    loader.setAddress(address(QStringLiteral("/avatar.png")));
    ASSERT_TRUE(test::waitUntil([&] { return settled(loader); }));
    EXPECT_EQ(loader.phase(), Phase::loaded);
    EXPECT_EQ(loader.image().size(), QSize(64, 48));
    EXPECT_TRUE(row.showsPicture());
    EXPECT_TRUE(header.showsPicture());

    // The picture fills the circle: its centre is the picture's colour, the corners are cut away.
    const QImage drawn = row.grab().toImage();
    EXPECT_EQ(drawn.pixelColor(14, 14), QColor(200, 60, 40));
    EXPECT_NE(drawn.pixelColor(0, 0), QColor(200, 60, 40));

    // The same address again fetches nothing; no address brings the letter back.
    loader.setAddress(address(QStringLiteral("/avatar.png")));
    EXPECT_EQ(m_service.requestCount(), 1);
    loader.setAddress(std::nullopt);
    EXPECT_EQ(loader.phase(), Phase::empty);
    EXPECT_EQ(row.letterCircleSide(), 28);
    EXPECT_EQ(header.letterCircleSide(), 36);
}

TEST_F(AvatarLoaderTest, WhileLoadingTheHeaderShowsTheSmallLetterCircle)
{
    m_service.route("GET", QStringLiteral("/slow.png"), FakeResponse::hang());
    AvatarLoader loader;
    AvatarView header(36, &loader);
    loader.setAddress(address(QStringLiteral("/slow.png")));
    EXPECT_EQ(loader.phase(), Phase::loading);
    EXPECT_FALSE(header.showsPicture());
    EXPECT_EQ(header.letterCircleSide(), 28);
}

TEST_F(AvatarLoaderTest, AddressesOtherThanHttpsOrLoopbackHttpAreNeverFetched)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("me.png"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(png({8, 8}));
    out.close();
    const QString dataAddress = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png({8, 8}).toBase64());

    const QStringList refused{
        QUrl::fromLocalFile(file).toString(),
        dataAddress,
        QStringLiteral("qrc:/symbols/artwork/AppIcon.svg"),
        QStringLiteral(":/symbols/artwork/AppIcon.svg"),
        file,
        QStringLiteral("ftp://127.0.0.1/me.png"),
        QStringLiteral("http://example.com/me.png"),
        QStringLiteral(""),
        QStringLiteral("not an address"),
    };
    for (const QString& candidate : refused) {
        SCOPED_TRACE(candidate.left(60).toStdString());
        EXPECT_FALSE(AvatarLoader::acceptedAddress(candidate));
        AvatarLoader loader;
        AvatarView view(36, &loader);
        loader.setAddress(candidate);
        EXPECT_EQ(loader.phase(), Phase::empty);
        EXPECT_EQ(view.letterCircleSide(), 36);
    }
    EXPECT_TRUE(AvatarLoader::acceptedAddress(QStringLiteral("https://cdn.example.com/a.png")));
    EXPECT_TRUE(AvatarLoader::acceptedAddress(QStringLiteral("http://localhost:8080/a.png")));
    EXPECT_TRUE(AvatarLoader::acceptedAddress(QStringLiteral("http://[::1]/a.png")));
}

struct FailureCase {
    const char* name;
    std::function<FakeResponse(const FakeService&)> answer;
};

class AvatarLoaderFailures : public AvatarLoaderTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(AvatarLoaderFailures, LeaveTheLetterAndAreNotRetried)
{
    m_service.route("GET", QStringLiteral("/avatar"), GetParam().answer(m_service));
    m_service.route("GET", QStringLiteral("/elsewhere.png"), FakeResponse::raw(200, png({16, 16}), "image/png"));
    AvatarLoader loader;
    AvatarView view(36, &loader);
    loader.setAddress(address(QStringLiteral("/avatar")));
    ASSERT_TRUE(test::waitUntil([&] { return settled(loader); }));
    EXPECT_EQ(loader.phase(), Phase::failed);
    EXPECT_TRUE(loader.image().isNull());
    EXPECT_FALSE(view.showsPicture());
    EXPECT_EQ(view.letterCircleSide(), 28);

    // Only a new address starts a new fetch.
    const int requests = m_service.requestCount();
    loader.setAddress(address(QStringLiteral("/avatar")));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_service.requestCount(), requests);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AvatarLoaderFailures,
    testing::Values(
        FailureCase{"NotAPicture", [](const FakeService&) { return FakeResponse::text(200, "<html>hello</html>"); }},
        FailureCase{"NotFound", [](const FakeService&) { return FakeResponse::raw(404, png({8, 8}), "image/png"); }},
        FailureCase{"BodyOverTwoMegabytes",
                    [](const FakeService&) {
                        QByteArray body = png({8, 8});
                        body.append(QByteArray(2 * 1024 * 1024, 'x'));
                        return FakeResponse::raw(200, body, "image/png");
                    }},
        // Without a length the size is only known as the bytes arrive.
        FailureCase{"UnannouncedBodyOverTwoMegabytes",
                    [](const FakeService&) {
                        QByteArray body = png({8, 8});
                        body.append(QByteArray(3 * 1024 * 1024, 'x'));
                        return FakeResponse::raw(200, body, "image/png").withoutLength();
                    }},
        FailureCase{"PictureWiderThanTheLimit",
                    [](const FakeService&) { return FakeResponse::raw(200, png({4097, 1}), "image/png"); }},
        FailureCase{"RedirectToAFile",
                    [](const FakeService&) {
                        return FakeResponse::empty(302).withHeader("Location", "file:///etc/hostname");
                    }},
        FailureCase{"RedirectToData",
                    [](const FakeService&) {
                        return FakeResponse::empty(302).withHeader("Location", "data:image/png;base64,AAAA");
                    }},
        FailureCase{"RedirectToAnotherScheme",
                    [](const FakeService& service) {
                        QUrl target = service.url(QStringLiteral("/elsewhere.png"));
                        target.setScheme(QStringLiteral("https"));
                        return FakeResponse::empty(302).withHeader("Location", target.toEncoded());
                    }}),
    [](const testing::TestParamInfo<FailureCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(AvatarLoaderTest, ARedirectWithinTheSameSchemeIsFollowed)
{
    m_service.route("GET", QStringLiteral("/avatar"),
                    FakeResponse::empty(302).withHeader("Location", "/pictures/me.png"));
    m_service.route("GET", QStringLiteral("/pictures/me.png"), FakeResponse::raw(200, png({20, 20}), "image/png"));
    AvatarLoader loader;
    loader.setAddress(address(QStringLiteral("/avatar")));
    ASSERT_TRUE(test::waitUntil([&] { return settled(loader); }));
    EXPECT_EQ(loader.phase(), Phase::loaded);
    EXPECT_EQ(m_service.requestCount(), 2);
}

TEST_F(AvatarLoaderTest, AnAnswerForAnEarlierAddressIsDropped)
{
    m_service.route("GET", QStringLiteral("/old.png"),
                    FakeResponse::raw(200, png({10, 10}, Qt::red), "image/png"));
    m_service.route("GET", QStringLiteral("/new.png"), FakeResponse::raw(200, png({12, 12}, Qt::blue), "image/png"));
    AvatarLoader loader;
    loader.setAddress(address(QStringLiteral("/old.png")));
    loader.setAddress(address(QStringLiteral("/new.png")));
    ASSERT_TRUE(test::waitUntil([&] { return settled(loader); }));
    EXPECT_EQ(loader.image().size(), QSize(12, 12));
    QCoreApplication::processEvents();
    EXPECT_EQ(loader.image().size(), QSize(12, 12));
}

} // namespace
} // namespace vantu
