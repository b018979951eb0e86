#include "Platform/UrlSchemeRegistration.h"
#include "Foundation/AppInfo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vantu;

namespace {

QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QString entryPath()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/") + UrlSchemeRegistration::desktopFileName();
}

QString mimeappsPath()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list");
}

} // namespace

TEST(UrlSchemeRegistration, WritesTheEntryOnceAndBecomesTheDefaultHandler)
{
    QFile::remove(mimeappsPath());
    QFile::remove(entryPath());
    auto result = UrlSchemeRegistration::ensureRegistered(QStringLiteral("vantu"), QStringLiteral("/opt/Vantu 1/vantu"));
    EXPECT_TRUE(result.entryWritten);
    EXPECT_TRUE(result.defaultHandlerSet);
    const QString entry = readFile(entryPath());
    EXPECT_TRUE(entry.contains(QStringLiteral("Exec=\"/opt/Vantu 1/vantu\" %u\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("MimeType=x-scheme-handler/vantu;\n")));
    EXPECT_EQ(readFile(mimeappsPath()),
              QStringLiteral("[Default Applications]\nx-scheme-handler/vantu=") + UrlSchemeRegistration::desktopFileName()
                  + QLatin1Char('\n'));

    // Current: nothing rewritten. Moved executable: the entry is refreshed.
    result = UrlSchemeRegistration::ensureRegistered(QStringLiteral("vantu"), QStringLiteral("/opt/Vantu 1/vantu"));
    EXPECT_FALSE(result.entryWritten);
    result = UrlSchemeRegistration::ensureRegistered(QStringLiteral("vantu"), QStringLiteral("/usr/bin/vantu"));
    EXPECT_TRUE(result.entryWritten);
}

TEST(UrlSchemeRegistration, KeepsTheUsersChoiceAndOtherSections)
{
    writeFile(mimeappsPath(), "[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\n"
                              "x-scheme-handler/vantu=other.desktop\n");
    auto result = UrlSchemeRegistration::ensureRegistered(QStringLiteral("vantu"), QStringLiteral("/usr/bin/vantu"));
    EXPECT_FALSE(result.defaultHandlerSet);
    EXPECT_TRUE(readFile(mimeappsPath()).contains(QStringLiteral("x-scheme-handler/vantu=other.desktop")));

    writeFile(mimeappsPath(), "[Default Applications]\ntext/html=browser.desktop\n\n[Added Associations]\na/b=c.desktop\n");
    result = UrlSchemeRegistration::ensureRegistered(QStringLiteral("vantu"), QStringLiteral("/usr/bin/vantu"));
    EXPECT_TRUE(result.defaultHandlerSet);
    EXPECT_EQ(readFile(mimeappsPath()),
              QStringLiteral("[Default Applications]\ntext/html=browser.desktop\nx-scheme-handler/vantu=")
                  + UrlSchemeRegistration::desktopFileName() + QStringLiteral("\n\n[Added Associations]\na/b=c.desktop\n"));
}

TEST(UrlSchemeRegistration, QuotesTheExecutableForTheExecLine)
{
    const QString entry = UrlSchemeRegistration::desktopEntry(QStringLiteral("vantu"), QStringLiteral("/a$b/100%/v\"x"));
    EXPECT_TRUE(entry.contains(QStringLiteral("Exec=\"/a\\\\$b/100%%/v\\\\\"x\" %u\n"))) << entry.toStdString();
}

// The entry lists Vantu in the application menu under its own icon, which is written beside the
// user's icon theme once and again only when it changed.
TEST(UrlSchemeRegistration, ListsTheApplicationInMenusWithItsIcon)
{
    QFile::remove(UrlSchemeRegistration::iconPath());
    const QByteArray icon = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    UrlSchemeRegistration::ensureRegistered(QStringLiteral("vantu"), QStringLiteral("/usr/bin/vantu"), icon);
    const QString entry = readFile(entryPath());
    EXPECT_FALSE(entry.contains(QStringLiteral("NoDisplay"))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("\nIcon=") + vantu::AppInfo::bundleIdentifier() + QLatin1Char('\n')))
        << entry.toStdString();
    EXPECT_TRUE(UrlSchemeRegistration::iconPath().endsWith(QStringLiteral("/icons/hicolor/scalable/apps/")
                                                           + vantu::AppInfo::bundleIdentifier() + QStringLiteral(".svg")));
    EXPECT_EQ(readFile(UrlSchemeRegistration::iconPath()).toUtf8(), icon);

    const QDateTime written = QFileInfo(UrlSchemeRegistration::iconPath()).lastModified();
    {
        QFile file(UrlSchemeRegistration::iconPath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written.addSecs(-60), QFileDevice::FileModificationTime));
    }
    UrlSchemeRegistration::ensureRegistered(QStringLiteral("vantu"), QStringLiteral("/usr/bin/vantu"), icon);
    EXPECT_EQ(QFileInfo(UrlSchemeRegistration::iconPath()).lastModified(), written.addSecs(-60)) << "an unchanged icon was rewritten";
    const QByteArray newer = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\"/>";
    UrlSchemeRegistration::ensureRegistered(QStringLiteral("vantu"), QStringLiteral("/usr/bin/vantu"), newer);
    EXPECT_EQ(readFile(UrlSchemeRegistration::iconPath()).toUtf8(), newer);
}
