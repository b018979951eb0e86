#include "CapturedLog.h"
#include "Dictation/Graphemes.h"
#include "Dictation/ScreenOCR.h"
#include "Foundation/UserDefaults.h"
#include "Platform/Fake/FakePermissionProbe.h"
#include "Platform/Fake/FakeTextRecognizer.h"
#include "Platform/Fake/FakeWindowCapture.h"
#include "Platform/Fake/FakeWorkspace.h"

#include <QCoroTask>
#include <gtest/gtest.h>

using namespace vantu;

namespace {

class ScreenOCRTest : public testing::Test {
public:
    void SetUp() override
    {
        PermissionProbe::setShared(&probe);
        Workspace::setShared(&workspace);
        WindowCapture::setShared(&capture);
        TextRecognizer::setShared(&recognizer);
        workspace.setApplications({{900, app.bundleID, app.displayName}});
        workspace.setWindows(QList<WindowInfo>{{77, 900, QRect(0, 0, 800, 600)}});
        WindowCapture::Result captured;
        captured.outcome = WindowCapture::Result::Outcome::captured;
        captured.image = QImage(800, 600, QImage::Format_RGB32);
        capture.setResult(captured);
        UserDefaults::standard().remove(QStringLiteral("speechLanguage"));
    }
    void TearDown() override
    {
        PermissionProbe::setShared(nullptr);
        Workspace::setShared(nullptr);
        WindowCapture::setShared(nullptr);
        TextRecognizer::setShared(nullptr);
    }

    std::optional<QString> capture_() { return QCoro::waitFor(ScreenOCR::captureText(app)); }

    const ActiveApp app{QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), std::nullopt};
    FakePermissionProbe probe;
    FakeWorkspace workspace;
    FakeWindowCapture capture;
    FakeTextRecognizer recognizer;
};

TEST_F(ScreenOCRTest, joinsTheRecognisedLinesOfTheApplicationsWindow)
{
    test::CapturedLog log;
    recognizer.setResult({{QStringLiteral("Hello world"), QStringLiteral("繁體中文")}, {}});
    EXPECT_EQ(capture_(), QStringLiteral("Hello world\n繁體中文"));
    EXPECT_EQ(capture.lastWindow(), 77u);
    bool logged = false;
    for (const QString& line : log.messages(QStringLiteral("ScreenOCR")))
        logged = logged || (line.startsWith(QStringLiteral("📸 Screen OCR [Editor]: 16 chars (")) && line.endsWith(QStringLiteral("ms OCR)")));
    EXPECT_TRUE(logged);
}

TEST_F(ScreenOCRTest, failuresEndInNoTextWithTheirLogLine)
{
    struct Case {
        const char* name;
        std::function<void(ScreenOCRTest&)> arrange;
        QtMsgType type;
        QString line;       // exact, or a prefix when it ends with "*"
        int captures;
    };
    const QList<Case> cases = {
        {"permission missing", [](ScreenOCRTest& t) { t.probe.setScreenCaptureAllowed(false); }, QtWarningMsg,
         QStringLiteral("Screen recording permission not granted, skipping OCR"), 0},
        {"only window 40 high", [](ScreenOCRTest& t) { t.workspace.setWindows(QList<WindowInfo>{{77, 900, QRect(0, 0, 800, 40)}}); },
         QtWarningMsg, QStringLiteral("No active window found for Editor, skipping OCR"), 0},
        {"window gone", [](ScreenOCRTest& t) {
             WindowCapture::Result gone;
             gone.outcome = WindowCapture::Result::Outcome::windowNotFound;
             t.capture.setResult(gone);
         }, QtWarningMsg, QStringLiteral("XComposite window not found for Editor (windowID: 77)"), 1},
        {"capture failed", [](ScreenOCRTest& t) {
             WindowCapture::Result failed;
             failed.error = QStringLiteral("no pixels");
             t.capture.setResult(failed);
         }, QtWarningMsg, QStringLiteral("Window capture failed for Editor: no pixels"), 1},
        {"recogniser failed", [](ScreenOCRTest& t) { t.recognizer.setResult({{}, QStringLiteral("no language data")}); },
         QtWarningMsg, QStringLiteral("Tesseract handler error: no language data"), 1},
        {"blank window", [](ScreenOCRTest& t) { t.recognizer.setResult({}); }, QtInfoMsg,
         QStringLiteral("📸 Screen OCR [Editor]: no text found (*"), 1},
    };
    for (const Case& c : cases) {
        SetUp();
        probe.setScreenCaptureAllowed(true);
        recognizer.setResult({{QStringLiteral("text")}, {}});
        c.arrange(*this);
        test::CapturedLog log;
        const int before = capture.captures();
        EXPECT_EQ(capture_(), std::nullopt) << c.name;
        EXPECT_EQ(capture.captures() - before, c.captures) << c.name;
        bool found = false;
        for (const auto& line : log.lines()) {
            if (line.category != QStringLiteral("ai.vantu.app.ScreenOCR") || line.type != c.type)
                continue;
            found = found || (c.line.endsWith(u'*') ? line.message.startsWith(c.line.chopped(1)) : line.message == c.line);
        }
        EXPECT_TRUE(found) << c.name;
    }
}

TEST_F(ScreenOCRTest, textIsCutAtTwoThousandCharacters)
{
    const QString family = QStringLiteral("👨‍👩‍👧");  // one character of several code points
    for (const auto& [length, expected] : QList<std::pair<int, int>>{{2500, 2000}, {2000, 2000}, {1999, 1999}}) {
        recognizer.setResult({{family.repeated(length)}, {}});
        const auto text = capture_();
        ASSERT_TRUE(text);
        EXPECT_EQ(Graphemes::count(*text), expected) << length;
        EXPECT_TRUE(family.repeated(length).startsWith(*text));
    }
}

TEST_F(ScreenOCRTest, languagesFollowTheSpeechLanguageFamily)
{
    const QStringList zh{QStringLiteral("zh-Hant"), QStringLiteral("zh-Hans"), QStringLiteral("en-US"), QStringLiteral("ja-JP")};
    const QStringList ja{QStringLiteral("ja-JP"), QStringLiteral("en-US"), QStringLiteral("zh-Hant")};
    const QStringList other{QStringLiteral("en-US"), QStringLiteral("zh-Hant"), QStringLiteral("ja-JP")};
    const QList<std::pair<std::optional<QString>, QStringList>> cases = {
        {std::nullopt, zh},
        {QStringLiteral("zh-TW"), zh},
        {QStringLiteral("zh-CN"), zh},
        {QStringLiteral("ja-JP"), ja},
        {QStringLiteral("ko-KR"), other},
        {QStringLiteral("en-GB"), other},
    };
    recognizer.setResult({{QStringLiteral("text")}, {}});
    for (const auto& [speech, expected] : cases) {
        if (speech)
            UserDefaults::standard().setString(QStringLiteral("speechLanguage"), *speech);
        else
            UserDefaults::standard().remove(QStringLiteral("speechLanguage"));
        EXPECT_EQ(ScreenOCR::recognitionLanguages(), expected);
        capture_();
        EXPECT_EQ(recognizer.lastLanguages(), expected) << speech.value_or(QStringLiteral("absent")).toStdString();
    }
}

} // namespace
