#include "DesktopTestSupport.h"
#include "Dictation/ActiveApp.h"
#include "Dictation/CapturedLog.h"
#include "Dictation/ClipboardInserter.h"
#include "Dictation/PasteboardSnapshot.h"
#include "Platform/Pasteboard.h"
#include "Platform/SyntheticKeyboard.h"

#include <qcorotask.h>

#include <cstdio>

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

// Starts a paste into the application in front, found as the orchestrator finds it before a paste,
// with the clipboard read beforehand as the orchestrator reads it.
QFuture<ClipboardInserter::Outcome> startPasteIntoFrontmost(const QString& text)
{
    const std::optional<ActiveApp> front = QCoro::waitFor(ActiveApp::detectFrontmost());
    PasteboardSnapshot snapshot = QCoro::waitFor(PasteboardSnapshot::captureAsync(Pasteboard::general()));
    return ClipboardInserter::insert(text, front ? front->bundleID : QString(), std::move(snapshot));
}

// Pastes and waits for the outcome (this thread's event loop runs meanwhile: it serves the
// restored clipboard).
std::optional<ClipboardInserter::Outcome> pasteIntoFrontmost(const QString& text)
{
    QFuture<ClipboardInserter::Outcome> pasted = startPasteIntoFrontmost(text);
    if (!waitUntil([&] { return pasted.isFinished(); }))
        return std::nullopt;
    return pasted.result();
}

constexpr auto delivered = ClipboardInserter::Outcome::delivered;
constexpr auto notDelivered = ClipboardInserter::Outcome::notDelivered;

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
    QFuture<ClipboardInserter::Outcome> pasted = startPasteIntoFrontmost(dictated);
    EXPECT_TRUE(waitUntil([&] { return textOf(*app) == dictated; })) << textOf(*app).toStdString();
    // Clipboard histories are asked not to keep the dictation, in the one way Linux ones honour (read
    // while the paste still serves it: at least half a second after the chord).
    const QString hint = QStringLiteral("x-kde-passwordManagerHint=") + b64(QStringLiteral("secret"));
    const QString whileServed = app->command(QStringLiteral("clipboard"));
    ASSERT_TRUE(waitUntil([&] { return pasted.isFinished(); }));
    EXPECT_EQ(pasted.result(), delivered);
    EXPECT_TRUE(whileServed.split(u' ').contains(hint) || !whileServed.contains(b64(dictated))) << whileServed.toStdString();
    // The paste's keys have all been posted: the keyboard is ours again.
    ASSERT_TRUE(keyboard.postKey(Qt::Key_Shift, Qt::NoModifier, false));
    EXPECT_EQ(app->command(QStringLiteral("keys")), QStringLiteral("Ctrl+V"));

    // The application learns of the owner change through its own event queue.
    EXPECT_TRUE(waitUntil([&] { return clipboardOf(*app) == before; })) << clipboardOf(*app).join(u' ').toStdString();
    // The user's own copy, put back, is not marked.
    EXPECT_FALSE(app->command(QStringLiteral("clipboard")).contains(QStringLiteral("x-kde-passwordManagerHint")));
}

TEST_F(PasteTest, aCopyByAnotherClientBeforeTheRestoreIsKept)
{
    app->command(QStringLiteral("copy %1 %2").arg(b64(QStringLiteral("before")), b64(QStringLiteral("<i>x</i>"))));
    QFuture<ClipboardInserter::Outcome> pasted = startPasteIntoFrontmost(QStringLiteral("dictated"));
    EXPECT_TRUE(waitUntil([&] { return textOf(*app) == QStringLiteral("dictated"); }));
    // Copied while the paste still serves the text (or, on a slow machine, just after the restore).
    app->command(QStringLiteral("copy %1 %2").arg(b64(QStringLiteral("later")), b64(QStringLiteral("<i>later</i>"))));
    const QStringList later = clipboardOf(*app);
    ASSERT_TRUE(waitUntil([&] { return pasted.isFinished(); }));
    EXPECT_EQ(pasted.result(), delivered);
    EXPECT_EQ(clipboardOf(*app), later);
    EXPECT_TRUE(later.contains(QStringLiteral("text/plain=") + QString::fromLatin1(QByteArray("later").toBase64())));
}

TEST_F(PasteTest, anEmptyClipboardIsEmptyAgain)
{
    app->command(QStringLiteral("copy %1 %2").arg(b64(QStringLiteral("x")), b64(QStringLiteral("x"))));
    app->command(QStringLiteral("clearclipboard"));
    ASSERT_TRUE(waitUntil([&] { return clipboardOf(*app).isEmpty(); }));
    EXPECT_EQ(pasteIntoFrontmost(QStringLiteral("dictated")), delivered);
    EXPECT_EQ(textOf(*app), QStringLiteral("dictated"));
    EXPECT_TRUE(waitUntil([&] { return clipboardOf(*app).isEmpty(); })) << clipboardOf(*app).join(u' ').toStdString();
    EXPECT_TRUE(Pasteboard::general().readItems().isEmpty());
}

// Paste after paste into a real text field: each one either arrives or is reported failed (and the
// copy prompt shows), never reported done without arriving. VANTU_PASTE_RUNS sets the number of
// runs (for runs by hand on a loaded machine); the counts are printed.
TEST_F(PasteTest, everyPasteArrivesOrIsReportedFailed)
{
    const int runs = qEnvironmentVariableIsSet("VANTU_PASTE_RUNS") ? qEnvironmentVariableIntValue("VANTU_PASTE_RUNS") : 5;
    int arrived = 0, reportedFailed = 0, reportedButMissing = 0, failedButArrived = 0;
    for (int run = 0; run < runs; ++run) {
        app->command(QStringLiteral("clear"));
        // A target that reads too late would paste this: the clipboard put back.
        app->command(QStringLiteral("copy %1 %2").arg(b64(QStringLiteral("earlier %1").arg(run)), b64(QStringLiteral("<i>earlier</i>"))));
        const QString text = QStringLiteral("第 %1 次聽寫 dictation %1").arg(run);
        const std::optional<ClipboardInserter::Outcome> outcome = pasteIntoFrontmost(text);
        ASSERT_TRUE(outcome) << "the paste never ended";
        // What the field holds once the application has handled every event sent to it so far.
        const bool there = textOf(*app) == text;
        if (*outcome == delivered) {
            ++(there ? arrived : reportedButMissing);
            EXPECT_TRUE(there) << "run " << run << ": reported delivered, the field holds " << textOf(*app).toStdString();
        } else {
            ++reportedFailed;
            failedButArrived += there ? 1 : 0;
        }
    }
    std::printf("paste runs: %d, delivered and arrived: %d, reported failed (copy prompt): %d, "
                "reported delivered but missing: %d, reported failed but arrived: %d\n",
                runs, arrived, reportedFailed, reportedButMissing, failedButArrived);
    EXPECT_EQ(reportedButMissing, 0);
    EXPECT_EQ(arrived + reportedFailed, runs);
}

TEST(PasteChordTest, aTerminalReceivesControlShiftV)
{
    VANTU_REQUIRE_DESKTOP();
    DesktopTestApp terminal({}, writeDesktopEntry(QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal")));
    ASSERT_TRUE(terminal.waitUntilActive());
    terminal.command(QStringLiteral("focus edit"));
    // The test application's line edit does not paste on Ctrl+Shift+V: it never reads the text.
    EXPECT_EQ(pasteIntoFrontmost(QStringLiteral("ls -l")), notDelivered);
    QString keys;
    EXPECT_TRUE(waitUntil([&] {
        keys += terminal.command(QStringLiteral("keys"));
        return !keys.isEmpty();
    }));
    EXPECT_EQ(keys, QStringLiteral("Ctrl+Shift+V"));
}

// A window that takes no text (a button has the focus) never asks for the dictation; another client
// that reads every copy, as clipboard histories do, does not make the paste count as delivered.
TEST_F(PasteTest, aPasteTheFocusedWindowNeverReadsFailsAndGivesTheClipboardBack)
{
    app->command(QStringLiteral("copy %1 %2").arg(b64(QStringLiteral("before")), b64(QStringLiteral("<b>before</b>"))));
    const QStringList before = clipboardOf(*app);
    DesktopTestApp history({QStringLiteral("--blank"), QStringLiteral("--title"), QStringLiteral("History")});
    ASSERT_TRUE(history.isRunning());
    app->command(QStringLiteral("focus button"));
    ASSERT_TRUE(app->waitUntilActive());
    test::CapturedLog log;
    QFuture<ClipboardInserter::Outcome> pasted = startPasteIntoFrontmost(QStringLiteral("dictated"));
    // The history reads the text while the paste waits for the focused window.
    bool historyRead = false;
    ASSERT_TRUE(waitUntil([&] {
        historyRead = historyRead || history.command(QStringLiteral("clipboard")).contains(b64(QStringLiteral("dictated")));
        return historyRead || pasted.isFinished();
    }));
    EXPECT_TRUE(historyRead);
    ASSERT_TRUE(waitUntil([&] { return pasted.isFinished(); }));
    EXPECT_EQ(pasted.result(), notDelivered);
    EXPECT_TRUE(log.contains(QStringLiteral("ClipboardInserter"), QtWarningMsg,
                             QStringLiteral("Paste failed: the focused window did not ask for the text within 2000 ms")));
    EXPECT_EQ(textOf(*app), QString());
    EXPECT_TRUE(waitUntil([&] { return clipboardOf(*app) == before; })) << clipboardOf(*app).join(u' ').toStdString();
}

} // namespace
