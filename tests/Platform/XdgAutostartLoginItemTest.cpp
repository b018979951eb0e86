// The start at login on the Linux desktop: the autostart entry's Exec= gives back exactly the
// executable path whatever characters it holds, off removes the entry, a hidden or unwritable entry
// reads as off, and a refused write leaves the state off.
#include "Platform/Linux/XdgAutostartLoginItem.h"

#include "Foundation/AppInfo.h"
#include "Platform/Linux/DesktopEntryExec.h"

#include "Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>

using namespace vantu;

namespace {

QString autostartFolder()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart");
}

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

// The arguments of an Exec= value as a launcher reads them: the value's own escapes first ("\\" is
// one backslash), then "%%" is a percent sign, then words split at spaces, where a word in double
// quotes may hold spaces and takes `"`, `` ` ``, `$` and `\` only escaped by a backslash. Absent
// when the value breaks those rules.
std::optional<QStringList> execArguments(const QString& value)
{
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value[++i];
            if (next == QLatin1Char('\\'))
                unescaped += QLatin1Char('\\');
            else if (next == QLatin1Char('s'))
                unescaped += QLatin1Char(' ');
            else
                return std::nullopt;
            continue;
        }
        unescaped += value[i];
    }
    QString plain;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        if (unescaped[i] == QLatin1Char('%')) {
            if (i + 1 >= unescaped.size() || unescaped[i + 1] != QLatin1Char('%'))
                return std::nullopt; // a field code: not ours
            ++i;
        }
        plain += unescaped[i];
    }
    const QString reserved = QStringLiteral("\"`$\\");
    QStringList arguments;
    qsizetype i = 0;
    while (i < plain.size()) {
        if (plain[i] == QLatin1Char(' ')) {
            ++i;
            continue;
        }
        QString word;
        if (plain[i] == QLatin1Char('"')) {
            ++i;
            bool closed = false;
            while (i < plain.size()) {
                const QChar c = plain[i++];
                if (c == QLatin1Char('"')) {
                    closed = true;
                    break;
                }
                if (c == QLatin1Char('\\')) {
                    if (i >= plain.size() || !reserved.contains(plain[i]))
                        return std::nullopt;
                    word += plain[i++];
                    continue;
                }
                if (reserved.contains(c))
                    return std::nullopt;
                word += c;
            }
            if (!closed || (i < plain.size() && plain[i] != QLatin1Char(' ')))
                return std::nullopt;
        } else {
            while (i < plain.size() && plain[i] != QLatin1Char(' ')) {
                if (reserved.contains(plain[i]) || plain[i] == QLatin1Char('\''))
                    return std::nullopt;
                word += plain[i++];
            }
        }
        arguments << word;
    }
    return arguments;
}

std::optional<QString> execValue(const QString& entry)
{
    for (const QString& line : entry.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Exec=")))
            return line.mid(5);
    }
    return std::nullopt;
}

class XdgAutostartLoginItemTest : public testing::Test {
protected:
    void SetUp() override
    {
        QFileInfo folder(autostartFolder());
        if (folder.isDir())
            QDir(autostartFolder()).removeRecursively();
        else
            QFile::remove(autostartFolder());
    }
    void TearDown() override { SetUp(); }

    QString executable = QStringLiteral("/opt/vantu/bin/vantu");
    XdgAutostartLoginItem item{[this] { return executable; }};
};

struct PathCase {
    const char* name;
    const char* path;
};

class AutostartExecPath : public XdgAutostartLoginItemTest, public testing::WithParamInterface<PathCase> {};

TEST_P(AutostartExecPath, ReadsBackAsExactlyTheExecutable)
{
    executable = QString::fromUtf8(GetParam().path);
    ASSERT_TRUE(item.setEnabled(true));
    EXPECT_TRUE(item.isEnabled());
    const QString entry = readFile(XdgAutostartLoginItem::entryPath());
    const std::optional<QString> exec = execValue(entry);
    ASSERT_TRUE(exec.has_value()) << entry.toStdString();
    const std::optional<QStringList> arguments = execArguments(*exec);
    ASSERT_TRUE(arguments.has_value()) << exec->toStdString();
    EXPECT_EQ(*arguments, QStringList{executable}) << exec->toStdString();
    // The same quoting as the application entry the URL scheme registers.
    EXPECT_EQ(*exec, DesktopEntryExec::quotedArgument(executable));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, AutostartExecPath,
    testing::Values(PathCase{"Plain", "/opt/vantu/bin/vantu"}, PathCase{"Space", "/home/amy/My Apps/vantu"},
                    PathCase{"DoubleQuote", "/home/amy/say \"hi\"/vantu"}, PathCase{"Dollar", "/home/$USER/vantu"},
                    PathCase{"Backslash", "/home/amy/a\\b/vantu"}, PathCase{"Percent", "/home/amy/100%u/vantu"},
                    PathCase{"Backtick", "/home/amy/`id`/vantu"}, PathCase{"SingleQuote", "/home/amy/it's/vantu"},
                    PathCase{"Everything", "/tmp/a b\"c$d\\e%f`g'h/v\\\\\"antu"},
                    PathCase{"NonAscii", "/home/艾美/應用程式/vantu"}),
    [](const testing::TestParamInfo<PathCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(XdgAutostartLoginItemTest, TurningOffRemovesTheEntryAndTurningOnAgainRestoresIt)
{
    EXPECT_FALSE(item.isEnabled());
    // Off with no entry is already what was asked.
    EXPECT_TRUE(item.setEnabled(false));
    ASSERT_TRUE(item.setEnabled(true));
    EXPECT_TRUE(QFileInfo::exists(XdgAutostartLoginItem::entryPath()));
    ASSERT_TRUE(item.setEnabled(false));
    EXPECT_FALSE(QFileInfo::exists(XdgAutostartLoginItem::entryPath()));
    EXPECT_FALSE(item.isEnabled());
    ASSERT_TRUE(item.setEnabled(true));
    EXPECT_TRUE(item.isEnabled());
    EXPECT_TRUE(XdgAutostartLoginItem::entryPath().endsWith(QStringLiteral("/autostart/") + AppInfo::bundleIdentifier()
                                                           + QStringLiteral(".desktop")));
}

TEST_F(XdgAutostartLoginItemTest, AnEntryTheDesktopHidReadsAsOffUntilTurnedOnAgain)
{
    writeFile(XdgAutostartLoginItem::entryPath(),
              "[Desktop Entry]\nType=Application\nExec=/opt/vantu/bin/vantu\nHidden=true\n");
    EXPECT_FALSE(item.isEnabled());
    ASSERT_TRUE(item.setEnabled(true));
    EXPECT_TRUE(item.isEnabled());
    EXPECT_FALSE(readFile(XdgAutostartLoginItem::entryPath()).contains(QStringLiteral("Hidden=")));

    // Hidden only counts in the entry's own group.
    writeFile(XdgAutostartLoginItem::entryPath(), "[Desktop Entry]\nType=Application\nExec=/opt/vantu/bin/vantu\n"
                                                  "Hidden=false\n[Desktop Action quit]\nHidden=true\n");
    EXPECT_TRUE(item.isEnabled());
}

TEST_F(XdgAutostartLoginItemTest, AnAutostartFolderThatIsAPlainFileLeavesItOff)
{
    writeFile(autostartFolder(), "not a folder");
    EXPECT_FALSE(item.setEnabled(true));
    EXPECT_FALSE(item.isEnabled());
    EXPECT_EQ(readFile(autostartFolder()), QStringLiteral("not a folder"));
}

TEST_F(XdgAutostartLoginItemTest, ARelativeOrMissingExecutableIsRefused)
{
    for (const QString& path : {QString(), QStringLiteral("vantu"), QStringLiteral("bin/vantu")}) {
        executable = path;
        EXPECT_FALSE(item.setEnabled(true)) << path.toStdString();
        EXPECT_FALSE(item.isEnabled());
        EXPECT_FALSE(QFileInfo::exists(XdgAutostartLoginItem::entryPath()));
    }
}

} // namespace
