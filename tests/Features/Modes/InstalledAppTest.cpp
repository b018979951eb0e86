// The installed applications as the modes screen sees them: the launch scan that fills the cache
// off the GUI thread, its order, and the icons of applications by identifier, drawn from a fixture
// icon theme and from files that the tests write into a temporary folder.
#include "Features/Modes/InstalledApp.h"

#include "Platform/Fake/FakeInstalledApplications.h"
#include "Support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace vantu;

namespace {

QStringList namesOf(const QList<InstalledApp>& apps)
{
    QStringList names;
    for (const InstalledApp& app : apps)
        names << app.name;
    return names;
}

ApplicationEntry app(const char* id, const char* name, const QString& icon = {})
{
    return {QString::fromUtf8(id), QString::fromUtf8(name), icon};
}

class InstalledAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstalledApp::setCachedApps({});
        ASSERT_TRUE(m_folder.isValid());
        m_savedSearchPaths = QIcon::themeSearchPaths();
        m_savedTheme = QIcon::themeName();
    }
    void TearDown() override
    {
        InstalledApp::setCachedApps({});
        QIcon::setThemeSearchPaths(m_savedSearchPaths);
        QIcon::setThemeName(m_savedTheme);
    }

    // A square PNG of one colour at `path` (below the temporary folder).
    QString writeImage(const QString& relative, QSize size, QColor color)
    {
        const QString path = m_folder.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // An icon theme "fixture" with 48- and 16-pixel application icons, made the current theme.
    void installFixtureTheme()
    {
        const QString theme = m_folder.filePath(QStringLiteral("icons/fixture"));
        QDir().mkpath(theme);
        QFile index(theme + QStringLiteral("/index.theme"));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=Fixture\nDirectories=48x48/apps,16x16/apps\n\n"
                    "[48x48/apps]\nSize=48\nType=Fixed\n\n[16x16/apps]\nSize=16\nType=Fixed\n");
        index.close();
        writeImage(QStringLiteral("icons/fixture/48x48/apps/org.example.Large.png"), QSize(48, 48), Qt::red);
        writeImage(QStringLiteral("icons/fixture/16x16/apps/small-tool.png"), QSize(16, 16), Qt::blue);
        writeImage(QStringLiteral("icons/fixture/48x48/apps/application-x-executable.png"), QSize(48, 48), Qt::gray);
        QIcon::setThemeSearchPaths({m_folder.filePath(QStringLiteral("icons"))});
        QIcon::setThemeName(QStringLiteral("fixture"));
    }

    QTemporaryDir m_folder;
    QStringList m_savedSearchPaths;
    QString m_savedTheme;
    FakeInstalledApplications m_installed;
};

TEST_F(InstalledAppTest, PreloadReturnsAtOnceAndFillsTheCacheOnlyWhenTheScanHasEnded)
{
    installFixtureTheme();
    m_installed.setApplications({app("org.example.Large", "Large", QStringLiteral("org.example.Large"))});
    m_installed.holdListings();

    InstalledApp::preloadAll();
    ASSERT_TRUE(test::waitUntil([&] { return m_installed.listingsStarted() == 1; }));
    // The scan is under way on another thread; the GUI thread goes on with an empty cache.
    QCoreApplication::processEvents();
    EXPECT_TRUE(InstalledApp::cachedApps().isEmpty());
    EXPECT_EQ(m_installed.listingsFinished(), 0);

    m_installed.releaseListings();
    ASSERT_TRUE(test::waitUntil([] { return !InstalledApp::cachedApps().isEmpty(); }));
    ASSERT_EQ(InstalledApp::cachedApps().size(), 1);
    const InstalledApp& cached = InstalledApp::cachedApps().first();
    EXPECT_EQ(cached.bundleID, QStringLiteral("org.example.Large"));
    EXPECT_EQ(cached.name, QStringLiteral("Large"));
    // The icon was made on the GUI thread, from the theme.
    EXPECT_FALSE(cached.icon.isNull());
    EXPECT_EQ(cached.icon.pixmap(48).toImage().pixelColor(24, 24), QColor(Qt::red));
}

TEST_F(InstalledAppTest, TheScanSortsByNameIgnoringCaseInTheSystemCollation)
{
    m_installed.setApplications({app("z", "zeta"), app("B", "Beta"), app("a", "alpha"), app("b", "beta"),
                                 app("e", "\xc3\x89mile"), app("c", "Cello")});
    const QLocale saved;
    QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
    const QList<InstalledApp> apps = InstalledApp::scanApplicationFolders();
    QLocale::setDefault(saved);
    // Names that differ only in case sit side by side, in the order the desktop listed them; an
    // accented letter sorts with its base letter.
    EXPECT_EQ(namesOf(apps), (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("beta"),
                                          QStringLiteral("Cello"), QString::fromUtf8("\xc3\x89mile"),
                                          QStringLiteral("zeta")}));
    // Icons are left to the GUI thread.
    for (const InstalledApp& scanned : apps)
        EXPECT_TRUE(scanned.icon.isNull());
}

TEST_F(InstalledAppTest, AppIconIsThe32PixelIconOfAnInstalledApplicationOrNone)
{
    installFixtureTheme();
    const QString wideFile = writeImage(QStringLiteral("files/wide.png"), QSize(64, 40), Qt::green);
    m_installed.setApplications({
        app("org.example.Large", "Large", QStringLiteral("org.example.Large")),
        app("small", "Small", QStringLiteral("small-tool.png")),  // an extension some entries add
        app("wide", "Wide", wideFile),
        app("missing-file", "Missing File", m_folder.filePath(QStringLiteral("files/none.png"))),
        app("unnamed-icon", "Unknown Icon", QStringLiteral("no-such-icon")),
        app("no-icon", "No Icon"),
    });
    struct Case {
        const char* id;
        std::optional<QColor> centre;  // nullopt: no icon
    };
    const Case cases[] = {
        {"org.example.Large", QColor(Qt::red)},
        {"small", QColor(Qt::blue)},  // the theme's only size, scaled up
        {"wide", QColor(Qt::green)},
        // Installed, but its icon cannot be found: the theme's generic application icon.
        {"missing-file", QColor(Qt::gray)},
        {"unnamed-icon", QColor(Qt::gray)},
        {"no-icon", QColor(Qt::gray)},
        {"org.example.Unknown", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        for (const qreal ratio : {1.0, 2.0}) {
            const auto icon = InstalledApp::appIcon(QString::fromUtf8(c.id), ratio);
            ASSERT_EQ(icon.has_value(), c.centre.has_value());
            if (!icon)
                continue;
            EXPECT_EQ(icon->deviceIndependentSize(), QSizeF(32, 32));
            EXPECT_EQ(icon->size(), QSize(32, 32) * ratio);
            const QImage image = icon->toImage();
            EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), *c.centre);
        }
    }
    // A file that is not square keeps its shape, centred: the band above it stays clear.
    const QImage wide = InstalledApp::appIcon(QStringLiteral("wide"))->toImage();
    EXPECT_EQ(wide.pixelColor(16, 2).alpha(), 0);
    EXPECT_EQ(wide.pixelColor(16, 8), QColor(Qt::green));

    // Without a generic icon in the theme an application whose icon cannot be found has none.
    QFile::remove(m_folder.filePath(QStringLiteral("icons/fixture/48x48/apps/application-x-executable.png")));
    // Switching the theme away and back drops what the icon loader has cached of it.
    QIcon::setThemeName(QStringLiteral("hicolor"));
    QIcon::setThemeName(QStringLiteral("fixture"));
    EXPECT_FALSE(InstalledApp::appIcon(QStringLiteral("unnamed-icon")));
}

} // namespace
