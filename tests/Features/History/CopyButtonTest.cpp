// The copy button's own states on an in-memory pasteboard and the test clock; the real X11
// clipboard is in CopyButtonClipboardTest.
#include "Features/History/CopyButton.h"

#include "Platform/Fake/FakePasteboard.h"
#include "Support/Screenshot.h"
#include "Support/TestSupport.h"
#include "Widgets/Theme.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace vantu {
namespace {

using namespace std::chrono_literals;

class CopyButtonTest : public testing::Test {
protected:
    void SetUp() override { Pasteboard::setGeneral(&pasteboard); }
    void TearDown() override { Pasteboard::setGeneral(nullptr); }

    // The opacity once the fade has run.
    static bool settlesAt(const CopyButton& button, double opacity)
    {
        return test::waitUntil([&] { return button.opacity() == opacity; });
    }

    test::ScopedTestClock clock;
    FakePasteboard pasteboard;
};

TEST_F(CopyButtonTest, AClickLeavesOnlyThePlainTextOnThePasteboard)
{
    pasteboard.copyFromOtherApplication({{{QStringLiteral("text/html"), QByteArray("<b>old</b>")}},
                                         {{QStringLiteral("image/png"), QByteArray("png")}}});
    for (const QString& text : {QStringLiteral("繁體中文 and English"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        CopyButton button(text);
        QTest::mouseClick(&button, Qt::LeftButton);
        const QList<PasteboardItem> expected = {{{QStringLiteral("text/plain;charset=utf-8"), text.toUtf8()}}};
        EXPECT_EQ(pasteboard.items(), expected);
    }
}

TEST_F(CopyButtonTest, TheCheckMarkHoldsTwoSecondsFromEachClickAndALaterClickCancelsNothing)
{
    CopyButton button(QStringLiteral("text"));
    QSignalSpy copiedFlags(&button, &CopyButton::isCopiedChanged);
    EXPECT_EQ(button.symbolName(), QStringLiteral("doc.on.doc"));

    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(button.copied());
    EXPECT_EQ(button.symbolName(), QStringLiteral("checkmark"));
    EXPECT_EQ(button.color(), QColor(52, 199, 89));
    clock->advance(1999ms);
    EXPECT_TRUE(button.copied());
    clock->advance(1ms);
    EXPECT_FALSE(button.copied());
    EXPECT_EQ(button.symbolName(), QStringLiteral("doc.on.doc"));
    EXPECT_EQ(button.color(), Theme::secondary(button.palette()));

    // Two clicks 1.5 s apart: back 2.0 s after the first, that is 0.5 s after the second.
    QTest::mouseClick(&button, Qt::LeftButton);
    clock->advance(1500ms);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(button.copied());
    clock->advance(499ms);
    EXPECT_TRUE(button.copied());
    clock->advance(1ms);
    EXPECT_FALSE(button.copied());
    // The second click's own reset finds nothing left to do.
    clock->advance(2000ms);
    EXPECT_FALSE(button.copied());

    // The caller's flag followed every change, and only the changes.
    QList<bool> flags;
    for (const QList<QVariant>& change : copiedFlags)
        flags << change.at(0).toBool();
    EXPECT_EQ(flags, (QList<bool>{true, false, true, false}));
}

TEST_F(CopyButtonTest, AButtonTheCallerHidesShowsOnlyWhileItsCheckMarkDoes)
{
    CopyButton button(QStringLiteral("text"), false);
    button.resize(button.sizeHint());
    button.show();
    EXPECT_EQ(button.opacity(), 0.0);

    // Transparent, yet a click copies and shows it.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(pasteboard.writeCount(), 1);
    EXPECT_TRUE(settlesAt(button, 1.0));
    clock->advance(CopyButton::copiedDuration);
    EXPECT_TRUE(settlesAt(button, 0.0));

    // The caller's wish alone shows it too, and a check mark's end keeps it shown then.
    button.setShown(true);
    EXPECT_TRUE(settlesAt(button, 1.0));
    QTest::mouseClick(&button, Qt::LeftButton);
    clock->advance(CopyButton::copiedDuration);
    EXPECT_FALSE(button.copied());
    EXPECT_TRUE(settlesAt(button, 1.0));
}

TEST_F(CopyButtonTest, AButtonGoneBeforeItsResetIsLeftAlone)
{
    auto button = std::make_unique<CopyButton>(QStringLiteral("text"));
    QTest::mouseClick(button.get(), Qt::LeftButton);
    button.reset();
    clock->advance(CopyButton::copiedDuration);
    EXPECT_EQ(clock->activeTimerCount(), 0);
}

TEST_F(CopyButtonTest, ScreenshotAfterACopy)
{
    for (const bool dark : {false, true}) {
        QWidget frame;
        frame.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        frame.setAutoFillBackground(true);
        frame.resize(60, 44);
        auto* button = new CopyButton(QStringLiteral("text"), true, &frame);
        button->move(16, 8);
        frame.show();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(settlesAt(*button, 1.0));
        EXPECT_FALSE(test::saveScreenshot(frame, dark ? QStringLiteral("copy-button-copied-dark")
                                                      : QStringLiteral("copy-button-copied-light"))
                         .isEmpty());
    }
}

} // namespace
} // namespace vantu
