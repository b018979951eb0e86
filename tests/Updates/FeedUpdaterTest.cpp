// The self-updater's cycle against a fake service: a signed newer version is staged beside the
// running copy; every kind of bad feed, payload or archive leaves versions/ as it was; a staged
// copy is announced again by later checks; installing switches `current` and starts the new copy.
#include "PublishedUpdate.h"
#include "SignedUpdateFixture.h"

#include "Foundation/UserDefaults.h"
#include "Platform/Fake/FakeCrashReporter.h"
#include "Platform/Fake/FakeDesktopNotifier.h"
#include "Updates/UpdateManager.h"

#include <QTcpServer>

using namespace vantu;
using namespace vantu::test;
using namespace std::chrono_literals;

namespace {

const QString kVerificationFailed = QStringLiteral("更新檔案驗證失敗");
const QString kConnectionFailed = QStringLiteral("無法連線到更新伺服器");
const QString kInvalidFeed = QStringLiteral("更新資訊無效");

class FeedUpdaterTest : public SignedUpdateFixture {};

TEST_F(FeedUpdaterTest, ASignedNewerVersionIsStagedBesideTheRunningCopy)
{
    auto updater = makeUpdater(configuration());
    serve({{QStringLiteral("1.2.0"), goodPayload()}, {QStringLiteral("1.1.0"), goodPayload()}});
    // The payload's address answers with a redirect to another path of the same loopback host.
    service.route("GET", payloadPath(QStringLiteral("1.2.0")),
                  FakeResponse::empty(302).withHeader("Location", "/files/vantu-1.2.0.tar.gz"));
    service.route("GET", QStringLiteral("/files/vantu-1.2.0.tar.gz"), FakeResponse::raw(200, goodPayload()));

    updater->checkForUpdatesInBackground();
    EXPECT_TRUE(delegate.events.isEmpty()) << "no report inside the call that asked for the check";
    EXPECT_FALSE(updater->canCheckForUpdates());
    ASSERT_TRUE(waitUntil([&] { return delegate.finishedCount == 1; }));

    EXPECT_EQ(delegate.events, (QStringList{QStringLiteral("found 1.2.0"), QStringLiteral("downloaded 1.2.0"),
                                            QStringLiteral("ready 1.2.0"), QStringLiteral("finished")}));
    EXPECT_TRUE(updater->canCheckForUpdates());
    EXPECT_EQ(updater->stagedVersion(), QStringLiteral("1.2.0"));
    EXPECT_EQ(versionsListing(), (QStringList{QStringLiteral("1.0.0"), QStringLiteral("1.2.0")}));
    EXPECT_EQ(currentTarget(), versionDirectory(QStringLiteral("1.0.0"))) << "current is untouched until installing";

    const QString copy = versionDirectory(QStringLiteral("1.2.0"));
    EXPECT_TRUE(QFileInfo(copy + QStringLiteral("/bin/vantu")).isExecutable());
    QFile notes(copy + QStringLiteral("/share/vantu/notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), "notes");
    EXPECT_EQ(QFileInfo(copy + QStringLiteral("/lib/notes.txt")).symLinkTarget(),
              QFileInfo(copy + QStringLiteral("/share/vantu/notes.txt")).absoluteFilePath());
    struct stat helper {};
    ASSERT_EQ(::stat(qPrintable(copy + QStringLiteral("/bin/helper")), &helper), 0);
    EXPECT_EQ(helper.st_mode & 07777, 0755u) << "the setuid bit is dropped";

    struct stat staging {};
    ASSERT_EQ(::stat(qPrintable(dataDirectory + QStringLiteral("/staging")), &staging), 0);
    EXPECT_EQ(staging.st_mode & 0777, 0700u);
    EXPECT_TRUE(stagingListing().isEmpty()) << "the downloaded payload is removed";

    const QString arch = QSysInfo::currentCpuArchitecture();
    QStringList paths;
    for (const RecordedRequest& request : service.requests()) {
        paths << request.path;
        EXPECT_EQ(request.method, "GET");
        EXPECT_FALSE(request.hasHeader("Authorization"));
        for (const auto& header : request.headers)
            EXPECT_FALSE(header.first.toLower().startsWith("x-")) << header.first.constData();
    }
    EXPECT_EQ(paths, (QStringList{feedPath(), feedPath() + QStringLiteral(".sig"), payloadPath(QStringLiteral("1.2.0")),
                                  QStringLiteral("/files/vantu-1.2.0.tar.gz")}));
}

TEST_F(FeedUpdaterTest, EveryBadFeedPayloadOrArchiveLeavesTheInstalledCopiesAsTheyWere)
{
    const QString v = QStringLiteral("1.2.0");
    const auto payloadWith = [this](QList<ArchiveEntry> extra) {
        QList<ArchiveEntry> entries{ArchiveEntry::file(QStringLiteral("bin/vantu"), launcherScript(), 0755)};
        entries.append(extra);
        return packArchive(entries);
    };
    QByteArray flipped = goodPayload();
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x01);
    const SigningKey otherKey = SigningKey::generate();
    const QString found = QStringLiteral("found 1.2.0");
    const QStringList verificationFailure{found, QStringLiteral("failed 1.2.0: ") + kVerificationFailed,
                                          QStringLiteral("finished: ") + kVerificationFailed};
    const QStringList downloadFailure{found, QStringLiteral("failed 1.2.0: ") + kConnectionFailed,
                                      QStringLiteral("finished: ") + kConnectionFailed};
    const QStringList unreachable{QStringLiteral("aborted: ") + kConnectionFailed,
                                  QStringLiteral("finished: ") + kConnectionFailed};
    const QStringList invalidFeed{QStringLiteral("aborted: ") + kInvalidFeed, QStringLiteral("finished: ") + kInvalidFeed};
    const QStringList nothingNewer{QStringLiteral("no update"), QStringLiteral("finished")};

    struct Case {
        const char* name;
        std::function<void()> arrange;
        QStringList events;
        int payloadRequests;
        QString running = QStringLiteral("1.0.0");
        bool noServer = false;
    };
    const QList<Case> cases{
        {"a flipped payload byte", [&] { serve({{v, goodPayload()}}); service.route("GET", payloadPath(v), FakeResponse::raw(200, flipped)); },
         verificationFailure, 1},
        {"a payload shorter than the feed says", [&] { serve({{v, goodPayload(), goodPayload().size() + 1}}); },
         verificationFailure, 1},
        {"a payload longer than the feed says", [&] { serve({{v, goodPayload(), goodPayload().size() - 1}}); },
         verificationFailure, 1},
        {"a payload signed with another key", [&] { serve({{v, goodPayload(), std::nullopt, otherKey.sign(goodPayload())}}); },
         verificationFailure, 1},
        {"a feed signed with another key", [&] {
             const QByteArray feed = feedFor({{v, goodPayload()}});
             serveFeed(feed, otherKey.sign(feed));
         }, invalidFeed, 0},
        {"a feed whose signature is not base64", [&] { serveFeed(feedFor({{v, goodPayload()}}), QByteArray("not a signature")); },
         invalidFeed, 0},
        {"a malformed feed", [&] { serveFeed("{\"items\": {\"version\": \"1.2.0\"}}"); }, invalidFeed, 0},
        {"a feed that is not JSON", [&] { serveFeed("<html>maintenance</html>"); }, invalidFeed, 0},
        {"HTTP 500 for the feed", [&] { service.route("GET", feedPath(), FakeResponse::text(500, "down")); }, unreachable, 0},
        {"HTTP 500 for the payload", [&] { serve({{v, goodPayload()}}); service.route("GET", payloadPath(v), FakeResponse::text(500, "down")); },
         downloadFailure, 1},
        {"a payload redirected to plain http on another host", [&] {
             serve({{v, goodPayload()}});
             service.route("GET", payloadPath(v), FakeResponse::empty(302).withHeader("Location", "http://example.com/vantu.tar.gz"));
         }, downloadFailure, 1},
        {"a payload address on plain http elsewhere", [&] { serve({{v, goodPayload(), std::nullopt, std::nullopt, std::nullopt,
                                                                    QStringLiteral("http://example.com/vantu.tar.gz")}}); },
         downloadFailure, 0},
        {"no server", [] {}, unreachable, 0, QStringLiteral("1.0.0"), true},
        {"only equal or lower versions", [&] { serve({{QStringLiteral("2.0.0"), goodPayload()}, {QStringLiteral("1.9"), goodPayload()}}); },
         nothingNewer, 0, QStringLiteral("2.0")},
        {"a newer version for a newer system only", [&] { serve({{v, goodPayload(), std::nullopt, std::nullopt, QStringLiteral("13.0")}}); },
         nothingNewer, 0},
        {"versions that cannot name a folder", [&] { serve({{QStringLiteral("../9.0"), goodPayload()}, {QStringLiteral("9.0/x"), goodPayload()},
                                                            {QStringLiteral("v9.0"), goodPayload()}}); },
         nothingNewer, 0},
        {"an entry with ..", [&] { serve({{v, payloadWith({ArchiveEntry::file(QStringLiteral("share/../../escape.txt"), "x")})}}); },
         verificationFailure, 1},
        {"an absolute path", [&] { serve({{v, payloadWith({ArchiveEntry::file(QStringLiteral("/tmp/vantu-escape.txt"), "x")})}}); },
         verificationFailure, 1},
        {"a link that leaves the tree", [&] { serve({{v, payloadWith({ArchiveEntry::link(QStringLiteral("lib/escape"), QStringLiteral("../../.."))})}}); },
         verificationFailure, 1},
        {"an absolute link", [&] { serve({{v, payloadWith({ArchiveEntry::link(QStringLiteral("lib/passwd"), QStringLiteral("/etc/passwd"))})}}); },
         verificationFailure, 1},
        // Each link's target looks inside the tree when read as folders only; the links within it
        // lead out. The archive may bring the inner link before or after the outer one.
        {"a link through an in-tree link up to versions/, inner link first", [&] {
             serve({{v, payloadWith({ArchiveEntry::link(QStringLiteral("d/up"), QStringLiteral("..")),
                                     ArchiveEntry::link(QStringLiteral("esc"), QStringLiteral("d/up/.."))})}});
         }, verificationFailure, 1},
        {"a link through an in-tree link up to versions/, inner link last", [&] {
             serve({{v, payloadWith({ArchiveEntry::link(QStringLiteral("esc"), QStringLiteral("d/up/..")),
                                     ArchiveEntry::link(QStringLiteral("d/up"), QStringLiteral(".."))})}});
         }, verificationFailure, 1},
        {"a link through nested links above the data folder, inner link first", [&] {
             serve({{v, payloadWith({ArchiveEntry::link(QStringLiteral("d/e/up"), QStringLiteral("../..")),
                                     ArchiveEntry::link(QStringLiteral("share/data"), QStringLiteral("../d/e/up/../../.."))})}});
         }, verificationFailure, 1},
        {"a link through nested links above the data folder, inner link last", [&] {
             serve({{v, payloadWith({ArchiveEntry::link(QStringLiteral("share/data"), QStringLiteral("../d/e/up/../../..")),
                                     ArchiveEntry::link(QStringLiteral("d/e/up"), QStringLiteral("../.."))})}});
         }, verificationFailure, 1},
        {"links that point at each other", [&] {
             serve({{v, payloadWith({ArchiveEntry::link(QStringLiteral("lib/a"), QStringLiteral("b")),
                                     ArchiveEntry::link(QStringLiteral("lib/b"), QStringLiteral("a"))})}});
         }, verificationFailure, 1},
        {"a root entry that is no folder", [&] { serve({{v, payloadWith({ArchiveEntry::file(QStringLiteral("."), "x")})}}); },
         verificationFailure, 1},
        {"a write through an in-tree link", [&] {
             serve({{v, payloadWith({ArchiveEntry::link(QStringLiteral("lib"), QStringLiteral("bin")),
                                     ArchiveEntry::file(QStringLiteral("lib/vantu"), "replaced")})}});
         }, verificationFailure, 1},
        {"a hard link", [&] { serve({{v, payloadWith({{QStringLiteral("bin/other"), ArchiveEntry::Kind::hardLink, {}, QStringLiteral("bin/vantu"), 0755}})}}); },
         verificationFailure, 1},
        {"a named pipe", [&] { serve({{v, payloadWith({{QStringLiteral("share/pipe"), ArchiveEntry::Kind::fifo, {}, QString(), 0644}})}}); },
         verificationFailure, 1},
        {"no bin/vantu", [&] { serve({{v, packArchive({ArchiveEntry::file(QStringLiteral("bin/other"), "x", 0755)})}}); },
         verificationFailure, 1},
        {"a bin/vantu that is not executable", [&] { serve({{v, packArchive({ArchiveEntry::file(QStringLiteral("bin/vantu"), "x", 0644)})}}); },
         verificationFailure, 1},
        {"a payload that is no archive", [&] { serve({{v, QByteArray("plain text, signed all the same")}}); },
         verificationFailure, 1},
    };

    const QStringList before = versionsListing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& path : {feedPath(), feedPath() + QStringLiteral(".sig"), payloadPath(v)})
            service.removeRoute("GET", path);
        service.clearRequests();
        delegate.events.clear();
        c.arrange();
        FeedUpdater::Configuration config = configuration(c.running);
        if (c.noServer) {
            QTcpServer closed;
            ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
            config.feedUrl = FeedUpdater::feedUrlFor(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort())));
            closed.close();
        }
        auto updater = makeUpdater(std::move(config));
        runCheck(*updater);
        EXPECT_EQ(delegate.events, c.events);
        EXPECT_EQ(payloadRequests(), c.payloadRequests);
        EXPECT_EQ(versionsListing(), before);
        EXPECT_EQ(currentTarget(), versionDirectory(QStringLiteral("1.0.0")));
        EXPECT_TRUE(stagingListing().isEmpty());
        EXPECT_FALSE(updater->stagedVersion());
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/vantu-escape.txt")));
        EXPECT_FALSE(QFileInfo::exists(dataDirectory + QStringLiteral("/escape.txt")));
    }
}

TEST_F(FeedUpdaterTest, AFeedThatStopsAnsweringEndsTheCycleAfterThirtyQuietSeconds)
{
    auto updater = makeUpdater(configuration());
    service.route("GET", feedPath(), FakeResponse::hang());
    updater->checkForUpdatesInBackground();
    ASSERT_TRUE(service.waitForRequests(1));
    clock->advance(29s);
    EXPECT_TRUE(delegate.events.isEmpty());
    clock->advance(1s);
    ASSERT_TRUE(waitUntil([&] { return delegate.finishedCount == 1; }));
    EXPECT_EQ(delegate.events, (QStringList{QStringLiteral("aborted: ") + kConnectionFailed,
                                            QStringLiteral("finished: ") + kConnectionFailed}));
}

TEST_F(FeedUpdaterTest, AnUpdatePackedAndSignedTheUsualWayIsStaged)
{
    // What `cmake --install` leaves, with links that lead through other links and stay inside.
    const QString tree = folder.filePath(QStringLiteral("tree"));
    const auto write = [&](const QString& path, const QByteArray& contents, QFileDevice::Permissions permissions) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(tree + u'/' + path).absolutePath()));
        QFile file(tree + u'/' + path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        ASSERT_TRUE(file.setPermissions(permissions));
    };
    const auto link = [&](const QString& path, const QString& target) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(tree + u'/' + path).absolutePath()));
        ASSERT_EQ(::symlink(qPrintable(target), qPrintable(tree + u'/' + path)), 0);
    };
    const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
        | QFileDevice::ReadOther;
    write(QStringLiteral("bin/vantu"), launcherScript(), readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    write(QStringLiteral("lib/libvantu.so.1"), "library", readable);
    write(QStringLiteral("share/vantu/notes.txt"), "notes", readable);
    link(QStringLiteral("lib/libvantu.so"), QStringLiteral("libvantu.so.1"));
    link(QStringLiteral("share/vantu/lib"), QStringLiteral("../../lib"));
    link(QStringLiteral("share/vantu/libvantu.so"), QStringLiteral("lib/../lib/libvantu.so"));

    const QString publishing = folder.filePath(QStringLiteral("publishing"));
    ASSERT_TRUE(QDir().mkpath(publishing));
    const Publisher publisher(publishing);
    ASSERT_EQ(publisher.publicKey().size(), 32);
    const std::optional<QByteArray> payload = publisher.pack(tree);
    ASSERT_TRUE(payload);
    const std::optional<QByteArray> payloadSignature = publisher.sign(*payload);
    ASSERT_TRUE(payloadSignature);
    const QString v = QStringLiteral("1.2.0");
    const QByteArray feed = feedFor({{v, *payload, std::nullopt, *payloadSignature}});
    const std::optional<QByteArray> feedSignature = publisher.sign(feed);
    ASSERT_TRUE(feedSignature);
    serveFeed(feed, *feedSignature);
    service.route("GET", payloadPath(v), FakeResponse::raw(200, *payload, "application/gzip"));

    FeedUpdater::Configuration config = configuration();
    config.publicKey = publisher.publicKey();
    auto updater = makeUpdater(std::move(config));
    runCheck(*updater);
    EXPECT_EQ(delegate.events, (QStringList{QStringLiteral("found 1.2.0"), QStringLiteral("downloaded 1.2.0"),
                                            QStringLiteral("ready 1.2.0"), QStringLiteral("finished")}));
    const QString copy = versionDirectory(v);
    EXPECT_TRUE(QFileInfo(copy + QStringLiteral("/bin/vantu")).isExecutable());
    QFile library(copy + QStringLiteral("/share/vantu/libvantu.so"));
    ASSERT_TRUE(library.open(QIODevice::ReadOnly));
    EXPECT_EQ(library.readAll(), "library");
    EXPECT_EQ(QFileInfo(copy + QStringLiteral("/share/vantu/libvantu.so")).canonicalFilePath(),
              QFileInfo(copy + QStringLiteral("/lib/libvantu.so.1")).canonicalFilePath());
}

TEST_F(FeedUpdaterTest, ATricklingTransferEndsAtItsDeadlineAndTheCheckAskedForMeanwhileRuns)
{
    // One byte a second keeps every transfer alive, so only its overall deadline can end it.
    const QString v = QStringLiteral("1.2.0");
    // The payload's deadline grows with the length the feed announces: 60 s + 500,000 B at 50 kB/s.
    const qint64 announced = 500'000;
    ASSERT_EQ(FeedUpdater::payloadDeadline(announced), 70s);
    const auto trickling = [](const QByteArray& body, const char* type) {
        return FakeResponse::trickle(FakeResponse::raw(200, body, type));
    };
    const QStringList unreachable{QStringLiteral("aborted: ") + kConnectionFailed,
                                  QStringLiteral("finished: ") + kConnectionFailed};
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int requests; // the trickling one included
        int deadlineSeconds;
        QStringList events;
    };
    const QList<Case> cases{
        {"the feed", [&] { service.route("GET", feedPath(), trickling(feedFor({{v, goodPayload()}}), "application/json")); },
         1, 60, unreachable},
        {"the feed's signature", [&] {
             const QByteArray feed = feedFor({{v, goodPayload()}});
             serveFeed(feed);
             service.route("GET", feedPath() + QStringLiteral(".sig"), trickling(key.sign(feed).toBase64(), "text/plain"));
         }, 2, 60, unreachable},
        {"the payload", [&] {
             serve({{v, goodPayload(), announced}});
             service.route("GET", payloadPath(v), trickling(goodPayload(), "application/gzip"));
         }, 3, 70, {QStringLiteral("found 1.2.0"), QStringLiteral("failed 1.2.0: ") + kConnectionFailed,
                    QStringLiteral("finished: ") + kConnectionFailed}},
    };
    // What the updater has written of the payload so far.
    const auto downloaded = [this] {
        qint64 bytes = 0;
        for (const QFileInfo& file : QDir(dataDirectory + QStringLiteral("/staging")).entryInfoList(QDir::Files | QDir::Hidden))
            bytes += file.size();
        return bytes;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& path : {feedPath(), feedPath() + QStringLiteral(".sig"), payloadPath(v)})
            service.removeRoute("GET", path);
        service.clearRequests();
        delegate.events.clear();
        delegate.finishedCount = 0;
        auto updater = makeUpdater(configuration());
        c.arrange();
        updater->checkForUpdatesInBackground();
        ASSERT_TRUE(service.waitForRequests(c.requests));
        updater->checkForUpdatesInBackground();
        EXPECT_FALSE(updater->canCheckForUpdates());

        ASSERT_TRUE(FakeService::trickleInto(*updater, clock.clock(), c.deadlineSeconds - 1, downloaded));
        QCoreApplication::processEvents();
        EXPECT_TRUE(delegate.events.isEmpty() || delegate.events == QStringList{QStringLiteral("found 1.2.0")})
            << "ended before its deadline: " << delegate.events.join(u'|').toStdString();
        // The check that waits finds the server answering again.
        serve({});
        ASSERT_TRUE(FakeService::trickleInto(*updater, clock.clock(), 1, downloaded));
        ASSERT_TRUE(waitUntil([&] { return delegate.finishedCount == 2 && updater->canCheckForUpdates(); }));
        EXPECT_EQ(delegate.events, c.events + (QStringList{QStringLiteral("no update"), QStringLiteral("finished")}));
        EXPECT_EQ(versionsListing(), (QStringList{QStringLiteral("1.0.0")}));
        EXPECT_TRUE(stagingListing().isEmpty());
    }
}

TEST_F(FeedUpdaterTest, AStagedUpdateIsAnnouncedAgainUntilANewerOneReplacesIt)
{
    // The real update manager behind the recorder: its state must stay "ready" through checks
    // that find nothing or fail.
    QTemporaryDir settings;
    UserDefaults defaults(settings.filePath(QStringLiteral("settings.json")));
    FakeDesktopNotifier notifier;
    FakeCrashReporter crashReporter;
    UpdateManager manager(nullptr, QString::fromLatin1(runningVersion), defaults, clock.clock(), notifier, crashReporter);
    delegate.forward = &manager;
    auto updater = makeUpdater(configuration());

    serve({{QStringLiteral("1.2.0"), goodPayload()}});
    runCheck(*updater);
    ASSERT_TRUE(waitUntil([&] { return manager.updateCheckState() == UpdateCheckState::readyToInstall(QStringLiteral("1.2.0")); }));
    ASSERT_EQ(payloadRequests(), 1);

    const QStringList announced{QStringLiteral("found 1.2.0"), QStringLiteral("downloaded 1.2.0"),
                                QStringLiteral("ready 1.2.0"), QStringLiteral("finished")};
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const QList<Case> cases{
        {"the server is down", [&] { service.route("GET", feedPath(), FakeResponse::text(500, "down")); }},
        {"nothing newer than the staged copy", [&] { serve({{QStringLiteral("1.2.0"), goodPayload()}, {QStringLiteral("1.1.0"), goodPayload()}}); }},
        {"a feed with a bad signature", [&] { serveFeed(feedFor({{QStringLiteral("1.3.0"), goodPayload()}}), QByteArray(64, 'x')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        service.clearRequests();
        delegate.events.clear();
        delegate.handler = nullptr;
        runCheck(*updater);
        EXPECT_EQ(delegate.events, announced);
        EXPECT_EQ(payloadRequests(), 0);
        EXPECT_TRUE(delegate.handler) << "a fresh install handler";
        ASSERT_TRUE(waitUntil([&] { return manager.updateCheckState() == UpdateCheckState::readyToInstall(QStringLiteral("1.2.0")); }));
        EXPECT_TRUE(manager.isReadyToInstall());
    }

    serve({{QStringLiteral("1.3.0"), goodPayload()}, {QStringLiteral("1.2.0"), goodPayload()}});
    service.clearRequests();
    delegate.events.clear();
    runCheck(*updater);
    EXPECT_EQ(delegate.events, (QStringList{QStringLiteral("found 1.3.0"), QStringLiteral("downloaded 1.3.0"),
                                            QStringLiteral("ready 1.3.0"), QStringLiteral("finished")}));
    EXPECT_EQ(payloadRequests(), 1);
    EXPECT_EQ(updater->stagedVersion(), QStringLiteral("1.3.0"));
    ASSERT_TRUE(waitUntil([&] { return manager.updateCheckState() == UpdateCheckState::readyToInstall(QStringLiteral("1.3.0")); }));
    delegate.forward = nullptr;
}

TEST_F(FeedUpdaterTest, ChecksAskedForDuringACycleRunOneMoreCycleAfterIt)
{
    auto updater = makeUpdater(configuration());
    serve({});
    updater->checkForUpdatesInBackground();
    updater->checkForUpdatesInBackground();
    updater->checkForUpdatesInBackground();
    ASSERT_TRUE(waitUntil([&] { return delegate.finishedCount == 2 && updater->canCheckForUpdates(); }));
    EXPECT_EQ(delegate.events, (QStringList{QStringLiteral("no update"), QStringLiteral("finished"),
                                            QStringLiteral("no update"), QStringLiteral("finished")}));
    EXPECT_EQ(service.requests("GET", feedPath()).size(), 2);
}

TEST_F(FeedUpdaterTest, OnlyAnInstalledCopyOfASignedBuildDownloadsAnUpdate)
{
    struct Case {
        const char* name;
        bool installedCopy;
        bool withKey;
        QString error;
    };
    const Case cases[] = {
        {"a copy run from a build tree", false, true, QStringLiteral("這個副本不是安裝版本，不會安裝更新")},
        {"a build without a key", true, false, QStringLiteral("這個版本沒有更新金鑰，不會安裝更新")},
    };
    const QString elsewhere = folder.filePath(QStringLiteral("build/app/vantu"));
    QDir().mkpath(QFileInfo(elsewhere).absolutePath());
    QFile(elsewhere).open(QIODevice::WriteOnly);
    serve({{QStringLiteral("1.2.0"), goodPayload()}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearRequests();
        delegate.events.clear();
        FeedUpdater::Configuration config = configuration();
        if (!c.installedCopy)
            config.layout = layout(elsewhere);
        if (!c.withKey)
            config.publicKey.clear();
        auto updater = makeUpdater(std::move(config));
        runCheck(*updater);
        EXPECT_EQ(delegate.events, (QStringList{QStringLiteral("found 1.2.0"), QStringLiteral("failed 1.2.0: ") + c.error,
                                                QStringLiteral("finished: ") + c.error}));
        EXPECT_EQ(payloadRequests(), 0);
        EXPECT_EQ(versionsListing(), QStringList{QStringLiteral("1.0.0")});
    }
}

TEST_F(FeedUpdaterTest, InstallingSwitchesCurrentAndStartsTheNewCopyWithThisProcessId)
{
    auto updater = makeUpdater(configuration());
    serve({{QStringLiteral("1.2.0"), goodPayload()}});
    runCheck(*updater);
    ASSERT_TRUE(delegate.handler);

    const std::optional<VantuError> failure = delegate.handler();
    ASSERT_FALSE(failure) << failure->description().toStdString();
    EXPECT_EQ(currentTarget(), versionDirectory(QStringLiteral("1.2.0")));
    EXPECT_EQ(QFileInfo(dataDirectory + QStringLiteral("/current")).symLinkTarget(), versionDirectory(QStringLiteral("1.2.0")));
    EXPECT_EQ(flushCount, 1);
    EXPECT_EQ(quitCount, 1);
    ASSERT_TRUE(waitUntil([&] {
        QFile log(argumentsLog);
        return log.open(QIODevice::ReadOnly) && log.readAll() == "--after-update\n4242\n";
    }));
    // No stray links beside `current`.
    const QStringList rootEntries = QDir(dataDirectory).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(rootEntries, (QStringList{QStringLiteral("current"), QStringLiteral("staging"), QStringLiteral("versions")}));
}

TEST_F(FeedUpdaterTest, AnInstallationThatCannotSwitchKeepsCurrentAndStartsNothing)
{
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        bool currentIsLink;
    };
    const QList<Case> cases{
        {"current is a folder that cannot be replaced", [&] {
             QFile::remove(dataDirectory + QStringLiteral("/current"));
             QDir().mkpath(dataDirectory + QStringLiteral("/current/bin"));
         }, false},
        {"the staged copy was removed", [&] { QDir(versionDirectory(QStringLiteral("1.2.0"))).removeRecursively(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A link is removed as a link: removing it recursively would empty the running copy.
        if (QFileInfo(dataDirectory + QStringLiteral("/current")).isSymLink())
            QFile::remove(dataDirectory + QStringLiteral("/current"));
        else
            QDir(dataDirectory + QStringLiteral("/current")).removeRecursively();
        pointCurrentAt(QStringLiteral("1.0.0"));
        QDir(versionDirectory(QStringLiteral("1.2.0"))).removeRecursively();
        delegate.handler = nullptr;
        auto updater = makeUpdater(configuration());
        serve({{QStringLiteral("1.2.0"), goodPayload()}});
        runCheck(*updater);
        ASSERT_TRUE(delegate.handler);
        c.breakIt();

        const std::optional<VantuError> failure = delegate.handler();
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->description().startsWith(QStringLiteral("無法安裝更新："))) << failure->description().toStdString();
        EXPECT_GT(failure->description().size(), QStringLiteral("無法安裝更新：").size()) << "the reason follows";
        if (c.currentIsLink)
            EXPECT_EQ(currentTarget(), versionDirectory(QStringLiteral("1.0.0")));
        else
            EXPECT_TRUE(QFileInfo(dataDirectory + QStringLiteral("/current/bin")).isDir());
        EXPECT_EQ(quitCount, 0);
        EXPECT_EQ(flushCount, 0);
        EXPECT_FALSE(QFileInfo::exists(argumentsLog)) << "nothing was started";
    }
}

TEST_F(FeedUpdaterTest, AnOrdinaryQuitMakesTheStagedCopyTheNextStartsOne)
{
    auto updater = makeUpdater(configuration());
    EXPECT_FALSE(updater->installStagedOnQuit()) << "nothing staged, nothing to do";
    EXPECT_EQ(currentTarget(), versionDirectory(QStringLiteral("1.0.0")));

    serve({{QStringLiteral("1.2.0"), goodPayload()}});
    runCheck(*updater);
    EXPECT_FALSE(updater->installStagedOnQuit());
    EXPECT_EQ(currentTarget(), versionDirectory(QStringLiteral("1.2.0")));
    EXPECT_EQ(quitCount, 0);
    EXPECT_FALSE(QFileInfo::exists(argumentsLog));
}

TEST_F(FeedUpdaterTest, StartUpRemovesLeftoversButNeitherTheRunningNorTheCurrentCopy)
{
    installCopy(QStringLiteral("0.9.0"));
    installCopy(QStringLiteral("1.1.0"));
    pointCurrentAt(QStringLiteral("1.1.0"));
    QDir().mkpath(dataDirectory + QStringLiteral("/versions/1.2.0.partial-abc/bin"));
    QDir().mkpath(dataDirectory + QStringLiteral("/staging"));
    QFile(dataDirectory + QStringLiteral("/staging/payload-123.tar.gz")).open(QIODevice::WriteOnly);
    // A link among the copies is removed as a link: what it points to stays.
    const QString outside = folder.filePath(QStringLiteral("outside"));
    QDir().mkpath(outside);
    QFile(outside + QStringLiteral("/keep.txt")).open(QIODevice::WriteOnly);
    ASSERT_EQ(::symlink(qPrintable(outside), qPrintable(dataDirectory + QStringLiteral("/versions/0.8.0"))), 0);

    FeedUpdater::removeLeftovers(layout(folder.filePath(QStringLiteral("build/app/vantu"))));
    EXPECT_EQ(versionsListing().size(), 5) << "a build-tree run leaves the installed copies alone";

    FeedUpdater::removeLeftovers(layout());
    EXPECT_EQ(versionsListing(), (QStringList{QStringLiteral("1.0.0"), QStringLiteral("1.1.0")}));
    EXPECT_TRUE(stagingListing().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));
}

} // namespace
