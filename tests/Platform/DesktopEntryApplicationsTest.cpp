// The installed applications of a desktop, read from fixture XDG folders that each test writes into
// a temporary folder: which entries are listed, which folder wins for an id, and that the lookup by
// id agrees with the listing.
#include "Platform/Linux/DesktopEntryApplications.h"
#include "Platform/Linux/DesktopEntryIndex.h"

#include "Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vantu;

namespace {

QByteArray entry(const char* name, const char* extra = "")
{
    return QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\nExec=/bin/false %u\n" + extra;
}

class DesktopEntryApplicationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_savedHome = qgetenv("XDG_DATA_HOME");
        m_savedDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_root.filePath(QStringLiteral("home"))));
        // A trailing slash and an empty element, as real values have.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_root.filePath(QStringLiteral("first")) + QStringLiteral("/::")
                                                   + m_root.filePath(QStringLiteral("second"))));
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", m_savedHome);
        if (m_savedDirs.isNull())
            qunsetenv("XDG_DATA_DIRS");
        else
            qputenv("XDG_DATA_DIRS", m_savedDirs);
        QLocale::setDefault(QLocale::c());
    }

    // Writes `relative` below the "applications" folder of `folder` ("home", "first", "second").
    QString write(const char* folder, const QString& relative, const QByteArray& content)
    {
        const QString path = m_root.filePath(QString::fromUtf8(folder) + QStringLiteral("/applications/") + relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(content);
        return path;
    }

    static QHash<QString, ApplicationEntry> listedById()
    {
        QHash<QString, ApplicationEntry> byId;
        for (const ApplicationEntry& app : DesktopEntryApplications().applications()) {
            EXPECT_FALSE(byId.contains(app.bundleID)) << "listed twice: " << app.bundleID.toStdString();
            byId.insert(app.bundleID, app);
        }
        return byId;
    }

    QTemporaryDir m_root;
    QByteArray m_savedHome;
    QByteArray m_savedDirs;
};

TEST_F(DesktopEntryApplicationsTest, ListsEachLaunchableApplicationOnceAndSkipsTheRest)
{
    struct Case {
        const char* folder;
        const char* file;
        QByteArray content;
        const char* listedName;  // nullptr: not listed
    };
    const QByteArray large = entry("Large") + "Comment=" + QByteArray(1 << 20, 'x') + "\n";
    const Case cases[] = {
        {"home", "org.example.Editor.desktop", entry("Editor", "Icon=accessories-text-editor\n"), "Editor"},
        {"first", "Upper.DESKTOP", entry("Upper"), nullptr},
        {"first", "notes.desktop~", entry("Backup"), nullptr},
        {"first", "hidden.desktop", entry("Hidden", "Hidden=true\n"), nullptr},
        {"first", "nodisplay.desktop", entry("No Display", "NoDisplay=true\n"), nullptr},
        {"first", "shown.desktop", entry("Shown", "NoDisplay=false\nHidden=false\n"), "Shown"},
        {"first", "link.desktop", "[Desktop Entry]\nType=Link\nName=Link\nURL=https://example.com\n", nullptr},
        {"first", "untyped.desktop", "[Desktop Entry]\nName=Untyped\n", nullptr},
        {"first", "nameless.desktop", "[Desktop Entry]\nType=Application\nExec=/bin/true\n", nullptr},
        {"first", "groupless.desktop", "Type=Application\nName=Groupless\n", nullptr},
        {"first", "actions.desktop",
         "[Desktop Entry]\nType=Application\nName=With Actions\n[Desktop Action new]\nName=New Window\nNoDisplay=true\n",
         "With Actions"},
        {"first", "escaped.desktop", entry("Two\\sWords"), "Two Words"},
        {"first", "large.desktop", large, nullptr},
        {"second", "kde/konsole.desktop", entry("Konsole"), "Konsole"},
        {"second", ".hidden-file.desktop", entry("Dot File"), nullptr},
    };
    QHash<QString, QString> paths;
    for (const Case& c : cases)
        paths.insert(QString::fromUtf8(c.file), write(c.folder, QString::fromUtf8(c.file), c.content));

    const QHash<QString, ApplicationEntry> listed = listedById();
    QStringList expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = paths.value(QString::fromUtf8(c.file));
        const auto indexed = DesktopEntryIndex().entryForFile(path);
        const QString id = indexed ? indexed->id : QString();
        if (c.listedName == nullptr) {
            EXPECT_FALSE(!id.isEmpty() && listed.contains(id));
            continue;
        }
        // The id is the one the frontmost-application code computes for the same file.
        ASSERT_TRUE(indexed);
        ASSERT_TRUE(listed.contains(id));
        EXPECT_EQ(listed.value(id).name, QString::fromUtf8(c.listedName));
        expected << id;
    }
    EXPECT_EQ(listed.value(QStringLiteral("kde-konsole")).name, QStringLiteral("Konsole"));
    EXPECT_EQ(listed.value(QStringLiteral("org.example.Editor")).icon, QStringLiteral("accessories-text-editor"));
    EXPECT_EQ(listed.size(), expected.size());
}

TEST_F(DesktopEntryApplicationsTest, TheEarliestFolderDecidesForAnId)
{
    write("second", "shared.desktop", entry("Second Copy", "Icon=second\n"));
    write("first", "shared.desktop", entry("First Copy", "Icon=first\n"));
    write("home", "shared.desktop", entry("User Copy", "Icon=user\n"));
    // A user's copy that hides an application hides it, although a later folder shows it.
    write("first", "masked.desktop", entry("Masked"));
    write("home", "masked.desktop", entry("Masked", "NoDisplay=true\n"));
    write("second", "removed.desktop", entry("Removed"));
    write("first", "removed.desktop", entry("Removed", "Hidden=true\n"));
    // Within one folder, the same id from a file and from a subfolder.
    write("first", "kde-dup.desktop", entry("Direct"));
    write("first", "kde/dup.desktop", entry("Nested"));

    const QHash<QString, ApplicationEntry> listed = listedById();
    EXPECT_EQ(listed.value(QStringLiteral("shared")),
              (ApplicationEntry{QStringLiteral("shared"), QStringLiteral("User Copy"), QStringLiteral("user")}));
    EXPECT_FALSE(listed.contains(QStringLiteral("masked")));
    EXPECT_FALSE(listed.contains(QStringLiteral("removed")));
    EXPECT_EQ(listed.value(QStringLiteral("kde-dup")).name, QStringLiteral("Direct"));
    EXPECT_EQ(listed.size(), 2);

    // The lookup finds what the listing lists, and nothing it does not.
    DesktopEntryApplications applications;
    for (const ApplicationEntry& app : listed)
        EXPECT_EQ(applications.application(app.bundleID), app) << app.bundleID.toStdString();
    for (const char* id : {"masked", "removed", "unknown"})
        EXPECT_FALSE(applications.application(QString::fromUtf8(id))) << id;
}

TEST_F(DesktopEntryApplicationsTest, LookupByIdFindsSubfolderEntriesAndNothingOutsideTheFolders)
{
    write("second", "kde/apps/konsole.desktop", entry("Konsole", "Icon=utilities-terminal\n"));
    write("second", "org.example-tool.desktop", entry("Dashed Tool"));
    write("first", ".hidden/tool.desktop", entry("Hidden Folder"));
    // A desktop file above the applications folder, which no id may reach.
    const QString outside = m_root.filePath(QStringLiteral("first/secret.desktop"));
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(entry("Secret"));
    }

    DesktopEntryApplications applications;
    EXPECT_EQ(applications.application(QStringLiteral("kde-apps-konsole")),
              (ApplicationEntry{QStringLiteral("kde-apps-konsole"), QStringLiteral("Konsole"),
                                QStringLiteral("utilities-terminal")}));
    EXPECT_EQ(applications.application(QStringLiteral("org.example-tool")).value_or(ApplicationEntry{}).name,
              QStringLiteral("Dashed Tool"));
    for (const char* id : {"..-secret", "../secret", "./../secret", "kde/apps/konsole", "", "-", ".hidden-tool",
                           "kde-apps-"})
        EXPECT_FALSE(applications.application(QString::fromUtf8(id))) << id;
    // The listing agrees.
    const QHash<QString, ApplicationEntry> listed = listedById();
    EXPECT_EQ(listed.size(), 2);
}

TEST_F(DesktopEntryApplicationsTest, NamesFollowTheSystemLanguage)
{
    write("first", "named.desktop",
          entry("Calculator", "Name[zh_TW]=\xe8\xa8\x88\xe7\xae\x97\xe6\xa9\x9f\nName[zh]=\xe8\xae\xa1\xe7\xae\x97\xe5\x99\xa8\n"));
    write("first", "language.desktop", entry("Files", "Name[zh]=\xe6\x96\x87\xe4\xbb\xb6\n"));
    QLocale::setDefault(QLocale(QStringLiteral("zh_TW")));
    const QHash<QString, ApplicationEntry> listed = listedById();
    EXPECT_EQ(listed.value(QStringLiteral("named")).name, QString::fromUtf8("\xe8\xa8\x88\xe7\xae\x97\xe6\xa9\x9f"));
    EXPECT_EQ(listed.value(QStringLiteral("language")).name, QString::fromUtf8("\xe6\x96\x87\xe4\xbb\xb6"));
}

// A named pipe called like a desktop file would block whoever opens it until a writer comes.
TEST_F(DesktopEntryApplicationsTest, APipeNamedLikeAnEntryIsSkippedWithoutWaiting)
{
    write("first", "real.desktop", entry("Real"));
    const QString pipe = m_root.filePath(QStringLiteral("first/applications/pipe.desktop"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    DesktopEntryApplications applications;
    EXPECT_FALSE(applications.application(QStringLiteral("pipe")));
    EXPECT_FALSE(DesktopEntryIndex().entryForFile(pipe));
    const QHash<QString, ApplicationEntry> listed = listedById();
    EXPECT_EQ(listed.keys(), QList<QString>{QStringLiteral("real")});
}

TEST_F(DesktopEntryApplicationsTest, UnsetVariablesMeanTheStandardFolders)
{
    qunsetenv("XDG_DATA_DIRS");
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DesktopEntryIndex::applicationFolders(),
              (QStringList{QDir::homePath() + QStringLiteral("/.local/share/applications"),
                           QStringLiteral("/usr/local/share/applications"), QStringLiteral("/usr/share/applications")}));
}

} // namespace
