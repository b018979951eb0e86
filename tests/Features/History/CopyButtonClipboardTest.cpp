// The copy button on the real X11 clipboard: another application (the desktop test application)
// reads what it copied.
#include "Features/History/CopyButton.h"

#include "Desktop/DesktopTestSupport.h"

#include <gtest/gtest.h>

#include <QTest>

namespace vantu {
namespace {

QString b64(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

// The clipboard as the test application sees it: every format with its data.
QMap<QString, QByteArray> clipboardOf(test::DesktopTestApp& app)
{
    QMap<QString, QByteArray> formats;
    for (const QString& entry : app.command(QStringLiteral("clipboard")).split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals > 0)
            formats.insert(entry.left(equals), QByteArray::fromBase64(entry.mid(equals + 1).toLatin1()));
    }
    return formats;
}

class CopyButtonClipboardTest : public testing::Test {
protected:
    void SetUp() override
    {
        VANTU_REQUIRE_DESKTOP();
        app = std::make_unique<test::DesktopTestApp>();
        ASSERT_TRUE(app->isRunning());
        // Something of the application's own first, with a second format.
        app->command(QStringLiteral("copy %1 %2").arg(b64(QStringLiteral("before")), b64(QStringLiteral("<b>before</b>"))));
        ASSERT_TRUE(test::waitUntil([&] { return clipboardOf(*app).contains(QStringLiteral("text/html")); }));
    }

    test::ScopedTestClock clock;
    std::unique_ptr<test::DesktopTestApp> app;
};

TEST_F(CopyButtonClipboardTest, AnotherApplicationReadsTheCopiedTextAndNothingElse)
{
    for (const QString& text : {QStringLiteral("今天的會議改到下午三點，請通知大家。"), QStringLiteral("plain English"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        CopyButton button(text);
        QTest::mouseClick(&button, Qt::LeftButton);
        // The application reads it through its own event loop, while this one serves it.
        EXPECT_TRUE(test::waitUntil([&] {
            const auto formats = clipboardOf(*app);
            return formats.value(QStringLiteral("text/plain"), QByteArray("absent")) == text.toUtf8()
                && !formats.contains(QStringLiteral("text/html"));
        })) << clipboardOf(*app).keys().join(u' ').toStdString();
        EXPECT_TRUE(button.copied());
    }
}

} // namespace
} // namespace vantu
