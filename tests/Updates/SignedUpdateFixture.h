#pragma once

// A signed update feed on a fake service, with payloads packed at test time: a key pair made for
// the test (never a key from the repository), tar.gz archives written with libarchive, and an
// installed copy of the "running" version under a private data folder.

#include "FakeService/FakeService.h"
#include "Foundation/InstallLayout.h"
#include "Support/TestSupport.h"
#include "Updates/FeedUpdater.h"
#include "Updates/UpdaterDelegate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>

namespace vantu::test {

// An Ed25519 key pair made with libsodium.
struct SigningKey {
    QByteArray publicKey;
    QByteArray secretKey;

    static SigningKey generate()
    {
        EXPECT_GE(sodium_init(), 0);
        SigningKey key;
        key.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
        key.secretKey.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(key.publicKey.data()),
                            reinterpret_cast<unsigned char*>(key.secretKey.data()));
        return key;
    }

    QByteArray sign(const QByteArray& message) const
    {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(message.constData()),
                             static_cast<unsigned long long>(message.size()),
                             reinterpret_cast<const unsigned char*>(secretKey.constData()));
        return signature;
    }
};

// One entry of a test archive.
struct ArchiveEntry {
    enum class Kind { file, folder, link, hardLink, fifo };
    QString path;
    Kind kind = Kind::file;
    QByteArray contents; // files
    QString target;      // links
    int mode = 0644;

    static ArchiveEntry file(QString path, QByteArray contents, int mode = 0644)
    {
        return {std::move(path), Kind::file, std::move(contents), QString(), mode};
    }
    static ArchiveEntry folder(QString path) { return {std::move(path), Kind::folder, {}, QString(), 0755}; }
    static ArchiveEntry link(QString path, QString target) { return {std::move(path), Kind::link, {}, std::move(target), 0777}; }
};

// A gzip-compressed tar archive of `entries`, in memory.
inline QByteArray packArchive(const QList<ArchiveEntry>& entries)
{
    archive* writer = archive_write_new();
    archive_write_add_filter_gzip(writer);
    // No time stamp in the gzip header: the same entries make the same bytes.
    archive_write_set_filter_option(writer, "gzip", "timestamp", nullptr);
    archive_write_set_format_pax_restricted(writer);
    QByteArray buffer(8 * 1024 * 1024, '\0');
    size_t used = 0;
    EXPECT_EQ(archive_write_open_memory(writer, buffer.data(), size_t(buffer.size()), &used), ARCHIVE_OK);
    for (const ArchiveEntry& item : entries) {
        archive_entry* entry = archive_entry_new();
        const QByteArray path = item.path.toUtf8();
        archive_entry_set_pathname(entry, path.constData());
        archive_entry_set_perm(entry, mode_t(item.mode));
        const QByteArray target = item.target.toUtf8();
        switch (item.kind) {
        case ArchiveEntry::Kind::file:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, item.contents.size());
            break;
        case ArchiveEntry::Kind::folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case ArchiveEntry::Kind::link:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, target.constData());
            break;
        case ArchiveEntry::Kind::hardLink:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_hardlink(entry, target.constData());
            break;
        case ArchiveEntry::Kind::fifo:
            archive_entry_set_filetype(entry, AE_IFIFO);
            break;
        }
        EXPECT_EQ(archive_write_header(writer, entry), ARCHIVE_OK) << item.path.toStdString();
        if (item.kind == ArchiveEntry::Kind::file && !item.contents.isEmpty())
            archive_write_data(writer, item.contents.constData(), size_t(item.contents.size()));
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    buffer.resize(qsizetype(used));
    return buffer;
}

// Records every report of an updater in order, and forwards it to `forward` when one is set.
class RecordingDelegate final : public UpdaterDelegate {
public:
    void updateFound(const UpdateItem& item) override
    {
        events << QStringLiteral("found ") + item.displayVersion;
        if (forward)
            forward->updateFound(item);
    }
    void updateDownloaded(const UpdateItem& item) override
    {
        events << QStringLiteral("downloaded ") + item.displayVersion;
        if (forward)
            forward->updateDownloaded(item);
    }
    void updateDownloadFailed(const UpdateItem& item, const VantuError& error) override
    {
        events << QStringLiteral("failed %1: %2").arg(item.displayVersion, error.description());
        if (forward)
            forward->updateDownloadFailed(item, error);
    }
    void noUpdateFound(const VantuError& error) override
    {
        events << QStringLiteral("no update");
        if (forward)
            forward->noUpdateFound(error);
    }
    bool updateReadyToInstallOnQuit(const UpdateItem& item, InstallHandler installNow) override
    {
        events << QStringLiteral("ready ") + item.displayVersion;
        handler = installNow;
        if (forward)
            forward->updateReadyToInstallOnQuit(item, std::move(installNow));
        return true;
    }
    void updateCycleAborted(const VantuError& error) override
    {
        events << QStringLiteral("aborted: ") + error.description();
        if (forward)
            forward->updateCycleAborted(error);
    }
    void updateCycleFinished(const std::optional<VantuError>& error) override
    {
        events << (error ? QStringLiteral("finished: ") + error->description() : QStringLiteral("finished"));
        ++finishedCount;
        if (forward)
            forward->updateCycleFinished(error);
    }

    QStringList events;
    int finishedCount = 0;
    InstallHandler handler;
    UpdaterDelegate* forward = nullptr;
};

class SignedUpdateFixture : public ::testing::Test {
protected:
    static constexpr const char* runningVersion = "1.0.0";

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(service.start());
        dataDirectory = folder.filePath(QStringLiteral("data"));
        argumentsLog = folder.filePath(QStringLiteral("started-with.txt"));
        installCopy(QString::fromLatin1(runningVersion));
        pointCurrentAt(QString::fromLatin1(runningVersion));
        key = SigningKey::generate();
        m_goodPayload = packArchive(
            {ArchiveEntry::folder(QStringLiteral("bin")), ArchiveEntry::file(QStringLiteral("bin/vantu"), launcherScript(), 0755),
             ArchiveEntry::file(QStringLiteral("./share/vantu/notes.txt"), "notes"),
             ArchiveEntry::file(QStringLiteral("bin/helper"), "#!/bin/sh\n", 04755),
             ArchiveEntry::link(QStringLiteral("share/vantu/latest.txt"), QStringLiteral("notes.txt")),
             ArchiveEntry::link(QStringLiteral("lib/notes.txt"), QStringLiteral("../share/vantu/notes.txt"))});
    }

    // versions/<version> with a bin/vantu that writes its arguments to `argumentsLog`, one a line.
    void installCopy(const QString& version)
    {
        const QString bin = dataDirectory + QStringLiteral("/versions/") + version + QStringLiteral("/bin");
        ASSERT_TRUE(QDir().mkpath(bin));
        QFile executable(bin + QStringLiteral("/vantu"));
        ASSERT_TRUE(executable.open(QIODevice::WriteOnly));
        executable.write(launcherScript());
        executable.close();
        ASSERT_TRUE(executable.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    void pointCurrentAt(const QString& version)
    {
        const QString link = dataDirectory + QStringLiteral("/current");
        QFile::remove(link);
        ASSERT_EQ(::symlink(qPrintable(QStringLiteral("versions/") + version), qPrintable(link)), 0);
    }

    QByteArray launcherScript() const
    {
        return "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(argumentsLog) + "'\n";
    }

    // The layout of a process that runs versions/<running>/bin/vantu, or `executable` when given.
    InstallLayout layout(const QString& executable = QString()) const
    {
        return InstallLayout(dataDirectory, executable.isEmpty()
                                                ? dataDirectory + QStringLiteral("/versions/") + QLatin1String(runningVersion)
                                                    + QStringLiteral("/bin/vantu")
                                                : executable);
    }

    FeedUpdater::Configuration configuration(const QString& running = QString::fromLatin1(runningVersion))
    {
        FeedUpdater::Configuration result;
        result.feedUrl = FeedUpdater::feedUrlFor(service.baseUrl());
        result.publicKey = key.publicKey;
        result.layout = layout();
        result.runningVersion = running;
        result.systemVersion = QStringLiteral("12.8.0");
        result.flushDefaults = [this] { ++flushCount; };
        result.quit = [this] { ++quitCount; };
        result.processId = 4242;
        return result;
    }

    std::unique_ptr<FeedUpdater> makeUpdater(FeedUpdater::Configuration config)
    {
        auto updater = std::make_unique<FeedUpdater>(std::move(config));
        updater->setDelegate(&delegate);
        return updater;
    }

    static QString feedPath()
    {
        return QStringLiteral("/updates/linux-%1/feed.json").arg(QSysInfo::currentCpuArchitecture());
    }
    static QString payloadPath(const QString& version)
    {
        return QStringLiteral("/updates/linux-%1/vantu-%2.tar.gz").arg(QSysInfo::currentCpuArchitecture(), version);
    }

    // A payload that installs: an executable bin/vantu (a setuid helper beside it), a data file and
    // in-tree links. The same bytes every time.
    QByteArray goodPayload() const { return m_goodPayload; }

    struct Item {
        QString version;
        QByteArray payload;
        // Overrides of what the feed says.
        std::optional<qint64> length = std::nullopt;
        std::optional<QByteArray> signature = std::nullopt;
        std::optional<QString> minimumSystemVersion = std::nullopt;
        std::optional<QString> url = std::nullopt;
    };

    // Serves a feed listing `items` (each payload at payloadPath(version)), signed with `key`.
    QByteArray feedFor(const QList<Item>& items) const
    {
        QJsonArray array;
        for (const Item& item : items) {
            QJsonObject object{{"version", item.version},
                               {"length", double(item.length.value_or(item.payload.size()))},
                               {"signature", QString::fromLatin1(item.signature.value_or(key.sign(item.payload)).toBase64())},
                               {"url", item.url.value_or(QStringLiteral("vantu-%1.tar.gz").arg(item.version))}};
            if (item.minimumSystemVersion)
                object.insert(QStringLiteral("minimumSystemVersion"), *item.minimumSystemVersion);
            array.append(object);
        }
        return QJsonDocument(QJsonObject{{"items", array}}).toJson(QJsonDocument::Compact);
    }

    void serveFeed(const QByteArray& feed, std::optional<QByteArray> signature = std::nullopt)
    {
        service.route("GET", feedPath(), FakeResponse::raw(200, feed, "application/json"));
        service.route("GET", feedPath() + QStringLiteral(".sig"),
                      FakeResponse::text(200, signature.value_or(key.sign(feed)).toBase64() + "\n"));
    }

    void serve(const QList<Item>& items)
    {
        serveFeed(feedFor(items));
        for (const Item& item : items)
            service.route("GET", payloadPath(item.version), FakeResponse::raw(200, item.payload, "application/gzip"));
    }

    // Runs one check and waits for its end.
    void runCheck(FeedUpdater& updater)
    {
        const int before = delegate.finishedCount;
        updater.checkForUpdatesInBackground();
        ASSERT_TRUE(waitUntil([&] { return delegate.finishedCount > before; }));
    }

    int payloadRequests() const
    {
        int count = 0;
        for (const RecordedRequest& request : service.requests()) {
            if (request.path.endsWith(QLatin1String(".tar.gz")))
                ++count;
        }
        return count;
    }

    QStringList versionsListing() const
    {
        return QDir(dataDirectory + QStringLiteral("/versions"))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    QString currentTarget() const { return QFileInfo(dataDirectory + QStringLiteral("/current")).symLinkTarget(); }
    QString versionDirectory(const QString& version) const
    {
        return QFileInfo(dataDirectory + QStringLiteral("/versions/") + version).absoluteFilePath();
    }
    QStringList stagingListing() const
    {
        return QDir(dataDirectory + QStringLiteral("/staging")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    ScopedTestClock clock;
    QTemporaryDir folder;
    FakeService service;
    SigningKey key;
    QString dataDirectory;
    QString argumentsLog;
    RecordingDelegate delegate;
    int flushCount = 0;
    int quitCount = 0;

private:
    QByteArray m_goodPayload;
};

} // namespace vantu::test
