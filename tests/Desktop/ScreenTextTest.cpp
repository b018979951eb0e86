#include "../Dictation/CapturedLog.h"
#include "DesktopTestSupport.h"
#include "Dictation/ScreenOCR.h"

#include <QCoroTask>
#include <QLabel>
#include <QWindow>

using namespace vantu;
using namespace vantu::test;

namespace {

TEST(ScreenTextTest, readsTheWindowsOwnTextEvenWhereAnotherWindowCoversIt)
{
    VANTU_REQUIRE_DESKTOP();
    const QString english = QStringLiteral("Hello from Vantu");
    const QString chinese = QStringLiteral("繁體中文測試");
    const QString id = QStringLiteral("org.vantu.ScreenTextApp");
    DesktopTestApp app({QStringLiteral("--lines"), english, chinese, QStringLiteral("--size"), QStringLiteral("700x220")},
                       writeDesktopEntry(id, QStringLiteral("Screen Text")));
    ASSERT_TRUE(app.waitUntilActive());
    // Active is not yet placed: the window manager maps, moves and sizes the window in steps.
    std::optional<std::pair<quint32, QRect>> bounds;
    ASSERT_TRUE(waitUntil([&] {
        bounds = ActiveApp::frontmostWindowBounds(id);
        return bounds && bounds->second.size() == QSize(700, 220);
    })) << "the window never reached its size";

    // A window of ours with other text over the right half of the application's window.
    QLabel cover(QStringLiteral("PASSWORD 1234"));
    QFont font = cover.font();
    font.setPixelSize(30);
    cover.setFont(font);
    cover.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    cover.setGeometry(bounds->second.x() + bounds->second.width() / 2, bounds->second.y(), 400, 300);
    cover.show();
    ASSERT_TRUE(waitUntil([&] { return cover.windowHandle() && cover.windowHandle()->isExposed(); }));

    const ActiveApp target{id, QStringLiteral("Screen Text"), std::nullopt};
    std::optional<QString> text;
    // The first capture of a window waits for it to draw itself; allow a few tries.
    waitUntil([&] {
        text = QCoro::waitFor(ScreenOCR::captureText(target));
        return text == english + u'\n' + chinese;
    }, std::chrono::seconds(60));
    EXPECT_EQ(text, english + u'\n' + chinese);
}

TEST(ScreenTextTest, aWindowFortyPixelsHighIsPassedOver)
{
    VANTU_REQUIRE_DESKTOP();
    const QString id = QStringLiteral("org.vantu.FlatApp");
    DesktopTestApp app({QStringLiteral("--blank"), QStringLiteral("--size"), QStringLiteral("600x40")},
                       writeDesktopEntry(id, QStringLiteral("Flat")));
    ASSERT_TRUE(app.waitUntilActive());
    CapturedLog log;
    EXPECT_EQ(QCoro::waitFor(ScreenOCR::captureText(ActiveApp{id, QStringLiteral("Flat"), std::nullopt})), std::nullopt);
    EXPECT_TRUE(log.contains(QStringLiteral("ScreenOCR"), QtWarningMsg, QStringLiteral("No active window found for Flat, skipping OCR")));
}

} // namespace
