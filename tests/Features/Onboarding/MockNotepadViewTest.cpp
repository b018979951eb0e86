#include "Features/Onboarding/MockNotepadView.h"

#include "Support/Screenshot.h"
#include "Support/TestSupport.h"
#include "Widgets/Theme.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vantu {
namespace {

using std::chrono::milliseconds;

struct PageCase {
    const char* name;
    QString text;
    QString placeholder;
    bool showCursor;
    bool showsPlaceholder;
    bool drawsCursor;
};

class NotepadPage : public testing::TestWithParam<PageCase> {};

TEST_P(NotepadPage, ShowsTextOrPlaceholderAndTheCursorOnlyAfterText)
{
    const PageCase& c = GetParam();
    MockNotepadView notepad(c.text, c.placeholder, c.showCursor);
    notepad.resize(360, 240);
    notepad.show();
    EXPECT_EQ(notepad.showsPlaceholder(), c.showsPlaceholder);
    EXPECT_EQ(notepad.pageLabel()->text(), c.showsPlaceholder ? c.placeholder : c.text);
    EXPECT_EQ(notepad.pageLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(notepad.cursorWidget()->isVisible(), c.drawsCursor);
    if (c.drawsCursor) {
        // Right of the text block, centred on its height.
        const QRect text = notepad.pageLabel()->geometry();
        const QRect cursor = notepad.cursorWidget()->geometry();
        EXPECT_EQ(cursor.left(), text.right() + 1);
        EXPECT_NEAR(cursor.center().y(), text.center().y(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotepadPage,
    testing::Values(PageCase{"PlaceholderHidesTheCursor", {}, QStringLiteral("按住快捷鍵說話"), true, true, false},
                    PageCase{"EmptyShowsTheCursorAlone", {}, {}, true, false, true},
                    PageCase{"TextWithoutCursor", QStringLiteral("你好"), QStringLiteral("提示"), false, false, false},
                    PageCase{"TextWithCursor", QStringLiteral("你好"), QStringLiteral("提示"), true, false, true},
                    PageCase{"BlockOfSeveralLines",
                             QStringLiteral("今天的會議改到下午三點，請大家準時出席，並準備好上週的進度報告。").repeated(3),
                             {}, true, false, true}),
    [](const testing::TestParamInfo<PageCase>& testCase) { return std::string(testCase.param.name); });

TEST(MockNotepadView, AnEmptyPageHasTheCursorAtItsTopLeft)
{
    MockNotepadView notepad({}, {}, true);
    notepad.resize(360, 240);
    notepad.show();
    const QPoint cursor = notepad.cursorWidget()->mapTo(notepad.pageArea()->widget(), QPoint(0, 0));
    EXPECT_LE(cursor.x(), 14);
    EXPECT_LE(cursor.y(), 14);
}

TEST(MockNotepadView, CursorBlinksWhileOnScreenAndStopsWhenHidden)
{
    test::ScopedTestClock clock;
    const milliseconds interval = MockNotepadView::blinkInterval;
    MockNotepadView notepad(QStringLiteral("你好"), {}, true);
    notepad.resize(360, 240);
    notepad.show();
    const QColor blue = notepad.cursorWidget()->palette().color(QPalette::Window);
    EXPECT_EQ(blue.alpha(), 255);

    const QList<bool> phases{true, false, true, false};
    for (const bool visible : phases) {
        EXPECT_EQ(notepad.cursorVisible(), visible);
        EXPECT_EQ(notepad.cursorWidget()->palette().color(QPalette::Window).alpha(), visible ? 255 : 0);
        clock->advance(interval - milliseconds(1));
        EXPECT_EQ(notepad.cursorVisible(), visible);
        clock->advance(milliseconds(1));
    }
    // Hidden in its visible phase: the cursor keeps its place while invisible.
    EXPECT_TRUE(notepad.cursorVisible());
    clock->advance(interval);
    EXPECT_FALSE(notepad.cursorVisible());
    EXPECT_TRUE(notepad.cursorWidget()->isVisible());

    notepad.hide();
    EXPECT_FALSE(notepad.isBlinking());
    clock->advance(10 * interval);
    EXPECT_FALSE(notepad.cursorVisible());
}

TEST(MockNotepadView, ACursorAskedForAfterItCameOnScreenStandsStill)
{
    test::ScopedTestClock clock;
    MockNotepadView notepad(QStringLiteral("你好"), {}, false);
    notepad.show();
    EXPECT_FALSE(notepad.isBlinking());
    notepad.setShowCursor(true);
    EXPECT_TRUE(notepad.drawsCursor());
    clock->advance(3 * MockNotepadView::blinkInterval);
    EXPECT_TRUE(notepad.cursorVisible());
}

TEST(MockNotepadView, LongTextScrollsUnderAFixedTitleBar)
{
    MockNotepadView notepad(QStringLiteral("這是一段很長的聽寫結果，會超過頁面的高度。").repeated(30), {}, true);
    notepad.resize(320, 200);
    notepad.show();
    QCoreApplication::sendPostedEvents();
    QScrollBar* bar = notepad.pageArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const QRect titleBar = notepad.titleBar()->geometry();
    const QPoint textTop = notepad.pageLabel()->mapTo(&notepad, QPoint(0, 0));
    bar->setValue(bar->maximum());
    EXPECT_EQ(notepad.titleBar()->geometry(), titleBar);
    EXPECT_LT(notepad.pageLabel()->mapTo(&notepad, QPoint(0, 0)).y(), textTop.y());
    EXPECT_EQ(notepad.pageArea()->horizontalScrollBar()->maximum(), 0);
}

TEST(MockNotepadView, RendersPlaceholderAndTextInLightAndDark)
{
    test::ScopedTestClock clock;
    for (const bool dark : {false, true}) {
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        QWidget host;
        host.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        host.setAutoFillBackground(true);
        auto* stack = new QVBoxLayout(&host);
        stack->setContentsMargins(24, 24, 24, 24);
        auto* notepad = new MockNotepadView({}, QStringLiteral("按下快捷鍵，說一句話試試看⋯"), true, &host);
        stack->addWidget(notepad);
        host.resize(420, 260);
        host.show();
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(notepad->pageArea()->verticalScrollBar()->isVisible());
        EXPECT_FALSE(test::saveScreenshot(host, QStringLiteral("onboarding-notepad-placeholder-") + scheme).isEmpty());
        notepad->setText(QStringLiteral("明天早上十點和設計團隊開會，討論新版首頁的配色與字體，會後把結論整理成文件寄給大家。"));
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(test::saveScreenshot(host, QStringLiteral("onboarding-notepad-text-") + scheme).isEmpty());
    }
}

} // namespace
} // namespace vantu
