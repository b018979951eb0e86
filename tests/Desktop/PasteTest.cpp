#include "DesktopTestSupport.h"
#include "Dictation/ActiveApp.h"
#include "Dictation/ClipboardInserter.h"
#include "Platform/Pasteboard.h"
#include "Platform/SyntheticKeyboard.h"

#include <qcorotask.h>

using namespace vantu;
using namespace vantu::test;
using namespace std::chrono_literals;

namespace {

QString b64(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

// The clipboard's plain text and HTML as the test application sees them ("format=base64").
QStringList clipboardOf(DesktopTestApp& app)
{
    QStringList formats;
    for (const QString& format : app.command(QStringLiteral("clipboard")).split(u' ', Qt::SkipEmptyParts)) {
        if (format.startsWith(QStringLiteral("text/plain=")) || format.startsWith(QStringLiteral("text/html=")))
            formats << format;
    }
    formats.sort();
    return formats;
}

QString textOf(DesktopTestApp& app)
{
    return QString::fromUtf8(QByteArray::fromBase64(app.command(QStringLiteral("text")).toLatin1()));
}

// Pastes into the application in front, found as the orchestrator finds it before a paste.
void pasteIntoFrontmost(const QString& text)
{
    const std::optional<ActiveApp> front = QCoro::waitFor(ActiveApp::detectFrontmost());
    ClipboardInserter::insert(text, front ? front->bundleID : QString());
}

class PasteTest : public testing::Test {
protected:
    void SetUp() override
    {
        VANTU_REQUIRE_DESKTOP();
        app = std::make_unique<DesktopTestApp>(
            QStringList{}, writeDesktopEntry(QStringLiteral("org.vantu.PasteTarget"), QStringLiteral("Paste Target")));
        ASSERT_TRUE(app->isRunning());
        ASSERT_TRUE(app->waitUntilActive());
        app->command(QStringLiteral("focus edit"));
    }

    ScopedTestClock clock;
    std::unique_ptr<DesktopTestApp> app;
};

TEST_F(PasteTest, pastedTextArrivesWhileShiftIsHeldAndTheClipboardComesBack)
{
    app->command(QStringLiteral("copy %1 %2").arg(b64(QStringLiteral("before")), b64(QStringLiteral("<b>before</b>"))));
    const QStringList before = clipboardOf(*app);
    ASSERT_TRUE(before.join(u' ').contains(QStringLiteral("text/html=")));

    SyntheticKeyboard& keyboard = SyntheticKeyboard::shared();
    ASSERT_TRUE(keyboard.postKey(Qt::Key_Shift, Qt::NoModifier, true));
    const QString dictated = QStringLiteral("繁體中文的聽寫 and English");
    pasteIntoFrontmost(dictated);
    EXPECT_TRUE(waitUntil([&] { return textOf(*app) == dictated; })) << textOf(*app).toStdString();
    ASSERT_TRUE(keyboard.postKey(Qt::Key_Shift, Qt::NoModifier, false));
    EXPECT_EQ(app->command(QStringLiteral("keys")), QStringLiteral("Ctrl+V"));
    // Clipboard histories are asked not to keep the dictation, in the one way Linux ones honour.
    const QString hint = QStringLiteral("x-kde-passwordManagerHint=") + b64(QStringLiteral("secret"));
    EXPECT_TRUE(app->command(QStringLiteral("clipboard")).split(u' ').contains(hint))
        << app->command(QStringLiteral("clipboard")).toStdString();

    clock->advance(ClipboardInserter::restoreDelay);
    // The application learns of the owner change through its own event queue.
    EXPECT_TRUE(waitUntil([&] { return clipboardOf(*app) == before; })) << clipboardOf(*app).join(u' ').toStdString();
    // The user's own copy, put back, is not marked.
    EXPECT_FALSE(app->command(QStringLiteral("clipboard")).contains(QStringLiteral("x-kde-passwordManagerHint")));
}

TEST_F(PasteTest, aCopyByAnotherClientBeforeTheRestoreIsKept)
{
    app->command(QStringLiteral("copy %1 %2").arg(b64(QStringLiteral("before")), b64(QStringLiteral("<i>x</i>"))));
    pasteIntoFrontmost(QStringLiteral("dictated"));
    EXPECT_TRUE(waitUntil([&] { return textOf(*app) == QStringLiteral("dictated"); }));
    app->command(QStringLiteral("copy %1 %2").arg(b64(QStringLiteral("later")), b64(QStringLiteral("<i>later</i>"))));
    const QStringList later = clipboardOf(*app);
    clock->advance(ClipboardInserter::restoreDelay);
    // Give a wrongly run restore the time to show.
    waitUntil([&] { return clipboardOf(*app) != later; }, std::chrono::milliseconds(500));
    EXPECT_EQ(clipboardOf(*app), later);
    EXPECT_TRUE(later.contains(QStringLiteral("text/plain=") + QString::fromLatin1(QByteArray("later").toBase64())));
}

TEST_F(PasteTest, anEmptyClipboardIsEmptyAgain)
{
    app->command(QStringLiteral("copy %1 %2").arg(b64(QStringLiteral("x")), b64(QStringLiteral("x"))));
    app->command(QStringLiteral("clearclipboard"));
    ASSERT_TRUE(waitUntil([&] { return clipboardOf(*app).isEmpty(); }));
    pasteIntoFrontmost(QStringLiteral("dictated"));
    EXPECT_TRUE(waitUntil([&] { return textOf(*app) == QStringLiteral("dictated"); }));
    clock->advance(ClipboardInserter::restoreDelay);
    EXPECT_TRUE(waitUntil([&] { return clipboardOf(*app).isEmpty(); })) << clipboardOf(*app).join(u' ').toStdString();
    EXPECT_TRUE(Pasteboard::general().readItems().isEmpty());
}

TEST(PasteChordTest, aTerminalReceivesControlShiftV)
{
    VANTU_REQUIRE_DESKTOP();
    ScopedTestClock clock;
    DesktopTestApp terminal({}, writeDesktopEntry(QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal")));
    ASSERT_TRUE(terminal.waitUntilActive());
    terminal.command(QStringLiteral("focus edit"));
    pasteIntoFrontmost(QStringLiteral("ls -l"));
    QString keys;
    EXPECT_TRUE(waitUntil([&] {
        keys += terminal.command(QStringLiteral("keys"));
        return !keys.isEmpty();
    }));
    EXPECT_EQ(keys, QStringLiteral("Ctrl+Shift+V"));
    clock->advance(ClipboardInserter::restoreDelay);
}

} // namespace
