#include "Updates/FeedUpdater.h"

#include "Foundation/AppInfo.h"
#include "Foundation/DetachedTask.h"
#include "Foundation/Log.h"
#include "Foundation/UserDefaults.h"
#include "Service/APIConfiguration.h"
#include "Service/DeviceFacts.h"
#include "Service/NetworkAccess.h"
#include "Service/ReplyWatch.h"
#include "Updates/CompareVersions.h"
#include "Updates/UpdateArchive.h"
#include "Updates/UpdateError.h"
#include "Updates/UpdateSignature.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>
#include <qcoronetworkreply.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

VANTU_LOGGING_CATEGORY(lcUpdater, "Updater")

namespace vantu {

namespace {

constexpr qint64 kMaximumFeedBytes = 1024 * 1024;
constexpr qint64 kMaximumSignatureBytes = 4 * 1024;
constexpr int kMaximumRedirects = 5;

QString randomSuffix()
{
    return QString::number(QRandomGenerator::system()->generate64(), 36);
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Where the link at `link` points, as written; empty when it is no link.
QString linkTarget(const QString& link)
{
    const QByteArray path = QFile::encodeName(link);
    QByteArray buffer(4096, '\0');
    const ssize_t length = ::readlink(path.constData(), buffer.data(), size_t(buffer.size()));
    if (length <= 0 || length >= buffer.size())
        return QString();
    return QFile::decodeName(buffer.left(length));
}

// Points `link` at `target` in one step: a new link beside it, renamed over it.
bool replaceLink(const QString& link, const QString& target, QString* error)
{
    const QString temporary = QFileInfo(link).absolutePath() + QStringLiteral("/.current-") + randomSuffix();
    const QByteArray encodedTemporary = QFile::encodeName(temporary);
    if (::symlink(QFile::encodeName(target).constData(), encodedTemporary.constData()) != 0) {
        *error = systemError();
        return false;
    }
    if (::rename(encodedTemporary.constData(), QFile::encodeName(link).constData()) != 0) {
        *error = systemError();
        ::unlink(encodedTemporary.constData());
        return false;
    }
    return true;
}

bool verifyFile(const QString& path, const QByteArray& signature, const QByteArray& publicKey)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return false;
    uchar* mapped = file.map(0, file.size());
    if (!mapped)
        return false;
    const bool valid = UpdateSignature::verify(QByteArrayView(reinterpret_cast<const char*>(mapped), file.size()),
                                               signature, publicKey);
    file.unmap(mapped);
    return valid;
}

} // namespace

struct FeedUpdater::Fetched {
    enum class Outcome { ok, connectionFailed, tooLong };
    Outcome outcome = Outcome::connectionFailed;
    // The answer, when it was kept in memory.
    QByteArray body;
    // The answer's length, when it went into a file.
    qint64 size = 0;
};

QUrl FeedUpdater::feedUrlFor(const QUrl& serviceBase)
{
    return APIConfiguration::endpointURL(
        serviceBase, QStringLiteral("updates/linux-%1/feed.json").arg(QSysInfo::currentCpuArchitecture()));
}

FeedUpdater::Configuration FeedUpdater::forThisProcess(std::function<void()> quit)
{
    Configuration configuration;
    configuration.feedUrl = feedUrlFor(APIConfiguration::apiBaseURL());
    configuration.publicKey = UpdateSignature::builtInPublicKey();
    configuration.layout = InstallLayout::forThisProcess();
    configuration.runningVersion = AppInfo::version();
    configuration.systemVersion = DeviceFacts::osVersionString();
    configuration.flushDefaults = [] { UserDefaults::standard().flush(); };
    configuration.quit = std::move(quit);
    configuration.processId = QCoreApplication::applicationPid();
    return configuration;
}

FeedUpdater::FeedUpdater(Configuration configuration, QObject* parent)
    : QObject(parent), m_configuration(std::move(configuration)), m_network(new QNetworkAccessManager(this))
{
}

FeedUpdater::~FeedUpdater()
{
    NetworkAccess::abortRepliesInFlight(*m_network);
}

void FeedUpdater::setDelegate(UpdaterDelegate* delegate)
{
    m_delegate = delegate;
}

bool FeedUpdater::canCheckForUpdates() const
{
    return !m_cycleRunning && m_configuration.feedUrl.isValid();
}

void FeedUpdater::checkForUpdatesInBackground()
{
    if (m_cycleRunning) {
        m_checkWaiting = true;
        return;
    }
    startCycle();
}

std::optional<QString> FeedUpdater::stagedVersion() const
{
    if (!m_staged)
        return std::nullopt;
    return m_staged->item.version;
}

void FeedUpdater::startCycle()
{
    m_cycleRunning = true;
    QPointer<FeedUpdater> self(this);
    // Never inside the caller's own call: the cycle starts on a later turn of the event loop.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            runDetached(self->runCycle(),
                        [self] {
                            if (self)
                                self->postEnd(UpdateError::connectionFailed());
                        },
                        QStringLiteral("FeedUpdater.runCycle"), &lcUpdater);
        },
        Qt::QueuedConnection);
}

// MARK: Reports

void FeedUpdater::post(std::function<void(UpdaterDelegate&)> report)
{
    m_outbox.push_back([this, report = std::move(report)] {
        if (m_delegate)
            report(*m_delegate);
    });
    pump();
}

void FeedUpdater::pump()
{
    if (m_pumpScheduled || m_outbox.empty())
        return;
    m_pumpScheduled = true;
    // One report per turn: whatever the delegate queued for a report runs before the next one
    // arrives, so the reports take effect in the order they were made.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pumpScheduled = false;
            if (m_outbox.empty())
                return;
            std::function<void()> next = std::move(m_outbox.front());
            m_outbox.pop_front();
            next();
            pump();
        },
        Qt::QueuedConnection);
}

void FeedUpdater::postEnd(const std::optional<VantuError>& error)
{
    post([error](UpdaterDelegate& delegate) { delegate.updateCycleFinished(error); });
    m_outbox.push_back([this] {
        m_cycleRunning = false;
        if (m_checkWaiting) {
            m_checkWaiting = false;
            startCycle();
        }
    });
    pump();
}

void FeedUpdater::announceStaged()
{
    const Staged staged = *m_staged;
    qCInfo(lcUpdater).noquote() << QStringLiteral("Update %1 is staged: announced again").arg(staged.item.version);
    post([item = staged.item](UpdaterDelegate& delegate) { delegate.updateFound(item); });
    post([item = staged.item](UpdaterDelegate& delegate) { delegate.updateDownloaded(item); });
    post([this, staged](UpdaterDelegate& delegate) {
        (void)delegate.updateReadyToInstallOnQuit(staged.item, makeInstallHandler(staged));
    });
    postEnd(std::nullopt);
}

// MARK: The cycle

QCoro::Task<void> FeedUpdater::runCycle()
{
    QPointer<FeedUpdater> self(this);
    const Configuration& configuration = m_configuration;
    const bool verifiable = !configuration.publicKey.isEmpty();

    const auto failFeed = [this](const UpdateError& error) {
        if (m_staged) {
            announceStaged();
            return;
        }
        qCWarning(lcUpdater).noquote() << QStringLiteral("Update check failed: %1").arg(error.description());
        post([error](UpdaterDelegate& delegate) { delegate.updateCycleAborted(error); });
        postEnd(error);
    };

    const Fetched feed = co_await fetch(configuration.feedUrl, kMaximumFeedBytes, feedDeadline);
    if (!self)
        co_return;
    if (feed.outcome != Fetched::Outcome::ok) {
        failFeed(UpdateError::connectionFailed());
        co_return;
    }
    if (verifiable) {
        QUrl signatureUrl = configuration.feedUrl;
        signatureUrl.setPath(signatureUrl.path() + QStringLiteral(".sig"));
        const Fetched signature = co_await fetch(signatureUrl, kMaximumSignatureBytes, feedDeadline);
        if (!self)
            co_return;
        if (signature.outcome != Fetched::Outcome::ok) {
            failFeed(UpdateError::connectionFailed());
            co_return;
        }
        const std::optional<QByteArray> raw =
            UpdateSignature::decodeBase64(signature.body, UpdateSignature::signatureBytes);
        if (!raw || !UpdateSignature::verify(feed.body, *raw, configuration.publicKey)) {
            failFeed(UpdateError::invalidFeed());
            co_return;
        }
    }
    const std::optional<QList<UpdateFeed::Entry>> entries = UpdateFeed::parse(feed.body, configuration.feedUrl);
    if (!entries) {
        failFeed(UpdateError::invalidFeed());
        co_return;
    }

    const std::optional<UpdateFeed::Entry> best =
        UpdateFeed::select(*entries, configuration.runningVersion, configuration.systemVersion);
    if (m_staged && (!best || compareVersions(best->version, m_staged->item.version) <= 0)) {
        announceStaged();
        co_return;
    }
    if (!best) {
        qCInfo(lcUpdater) << "No newer version in the feed";
        post([](UpdaterDelegate& delegate) { delegate.noUpdateFound(UpdateError::noUpdate()); });
        postEnd(std::nullopt);
        co_return;
    }
    co_await stageEntry(*best);
}

QCoro::Task<void> FeedUpdater::stageEntry(UpdateFeed::Entry entry)
{
    QPointer<FeedUpdater> self(this);
    const UpdateItem item{entry.version, entry.version};
    qCInfo(lcUpdater).noquote() << QStringLiteral("Update %1 found").arg(entry.version);
    post([item](UpdaterDelegate& delegate) { delegate.updateFound(item); });

    const auto fail = [this, item](const UpdateError& error, const QString& reason) {
        qCWarning(lcUpdater).noquote()
            << QStringLiteral("Update %1 not staged: %2").arg(item.version, reason.isEmpty() ? error.description() : reason);
        post([item, error](UpdaterDelegate& delegate) { delegate.updateDownloadFailed(item, error); });
        postEnd(error);
    };

    const InstallLayout& layout = m_configuration.layout;
    if (!layout.runningVersion()) {
        fail(UpdateError::notInstalledCopy(), QString());
        co_return;
    }
    if (m_configuration.publicKey.isEmpty()) {
        fail(UpdateError::noUpdateKey(), QString());
        co_return;
    }

    const QString staging = stagingDirectory(layout);
    if (!AppInfo::ensurePrivateDirectory(staging) || !AppInfo::ensurePrivateDirectory(layout.versionsDirectory())) {
        fail(UpdateError::verificationFailed(), QStringLiteral("cannot create the staging folders"));
        co_return;
    }
    auto payload = std::make_shared<QTemporaryFile>(staging + QStringLiteral("/payload-XXXXXX.tar.gz"));
    if (!payload->open()) {
        fail(UpdateError::verificationFailed(), payload->errorString());
        co_return;
    }
    const QString payloadPath = payload->fileName();
    payload->close();

    const Fetched downloaded = co_await fetch(entry.url, entry.length, payloadDeadline(entry.length), payloadPath);
    if (!self)
        co_return;
    if (downloaded.outcome == Fetched::Outcome::connectionFailed) {
        fail(UpdateError::connectionFailed(), QString());
        co_return;
    }
    if (downloaded.outcome == Fetched::Outcome::tooLong || downloaded.size != entry.length) {
        fail(UpdateError::verificationFailed(), QStringLiteral("the payload's length differs from the feed's"));
        co_return;
    }

    // Nothing is unpacked before the signature matched. Off the GUI thread: up to 512 MiB.
    QFuture<bool> verification = QtConcurrent::run(&verifyFile, payloadPath, entry.signature, m_configuration.publicKey);
    co_await verification;
    if (!self)
        co_return;
    if (!verification.result()) {
        fail(UpdateError::verificationFailed(), QStringLiteral("the payload's signature does not match"));
        co_return;
    }

    const QString target = layout.versionDirectory(entry.version);
    const QString partial = target + QStringLiteral(".partial-") + randomSuffix();
    if (!QDir().mkpath(partial)) {
        fail(UpdateError::verificationFailed(), QStringLiteral("cannot create %1").arg(partial));
        co_return;
    }
    QFuture<std::optional<QString>> extraction = QtConcurrent::run(&UpdateArchive::extract, payloadPath, partial);
    co_await extraction;
    if (!self)
        co_return;
    const std::optional<QString> refused = extraction.result();
    payload.reset();
    if (refused) {
        QDir(partial).removeRecursively();
        fail(UpdateError::verificationFailed(), *refused);
        co_return;
    }

    // A complete copy of this version left by an earlier run is replaced, unless it is in use.
    if (QFileInfo(target).isSymLink() || QFileInfo::exists(target)) {
        if (layout.currentVersion() == entry.version || layout.runningVersion() == entry.version) {
            QDir(partial).removeRecursively();
            fail(UpdateError::verificationFailed(), QStringLiteral("%1 is in use").arg(target));
            co_return;
        }
        if (QFileInfo(target).isSymLink() || !QFileInfo(target).isDir())
            QFile::remove(target);
        else
            QDir(target).removeRecursively();
    }
    if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString reason = systemError();
        QDir(partial).removeRecursively();
        fail(UpdateError::verificationFailed(), reason);
        co_return;
    }

    m_staged = Staged{item, target};
    qCInfo(lcUpdater).noquote() << QStringLiteral("Update %1 staged").arg(entry.version);
    const Staged staged = *m_staged;
    post([item](UpdaterDelegate& delegate) { delegate.updateDownloaded(item); });
    post([this, staged](UpdaterDelegate& delegate) {
        (void)delegate.updateReadyToInstallOnQuit(staged.item, makeInstallHandler(staged));
    });
    postEnd(std::nullopt);
}

// MARK: Transfers

std::chrono::milliseconds FeedUpdater::payloadDeadline(qint64 announcedLength)
{
    // The feed's lengths are at most 512 MiB: under three hours at the slowest rate.
    return payloadDeadlineFloor
        + std::chrono::milliseconds(std::max<qint64>(announcedLength, 0) * 1000 / payloadSlowestBytesPerSecond);
}

// With a `path`, the answer goes into that file, else it is kept in memory; at most `cap` bytes
// either way.
QCoro::Task<FeedUpdater::Fetched> FeedUpdater::fetch(QUrl url, qint64 cap, std::chrono::milliseconds deadline, QString path)
{
    Fetched fetched;
    // The same rule as for the service's own requests: https, or http to this machine.
    if (!APIConfiguration::mayCarryToken(url)) {
        qCWarning(lcUpdater).noquote() << QStringLiteral("Refused update address %1").arg(redacted(url.toDisplayString()));
        co_return fetched;
    }
    const bool toFile = !path.isEmpty();

    QFile file(path);
    // Unbuffered: each chunk the reply hands over is written out as it comes, so that the file shows
    // how far the download got.
    if (toFile && !file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        co_return fetched;

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaximumRedirects);
    QNetworkReply* reply = m_network->get(request);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply, [](QNetworkReply* r) { r->deleteLater(); });
    auto* watch = new ReplyWatch(reply, ReplyWatch::Limits{inactivityLimit, deadline, cap});
    bool tooLong = false;
    connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
        if (APIConfiguration::mayCarryToken(target))
            Q_EMIT reply->redirectAllowed();
        else
            reply->abort();
    });
    if (toFile) {
        connect(reply, &QIODevice::readyRead, reply, [reply, &file, &tooLong, cap] {
            const QByteArray chunk = reply->readAll();
            if (file.size() + chunk.size() > cap) {
                tooLong = true;
                reply->abort();
                return;
            }
            if (file.write(chunk) != chunk.size())
                reply->abort();
        });
    }

    QPointer<FeedUpdater> self(this);
    QPointer<QNetworkReply> alive(reply);
    co_await qCoro(reply).waitForFinished();
    if (!alive) {
        // Deleted with its manager: nothing left to own.
        (void)owner.release();
        co_return fetched;
    }
    if (!self)
        co_return fetched;
    watch->stop();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (tooLong || watch->outcome() == ReplyWatch::Outcome::tooLarge) {
        fetched.outcome = toFile ? Fetched::Outcome::tooLong : Fetched::Outcome::connectionFailed;
        co_return fetched;
    }
    if (reply->error() != QNetworkReply::NoError || status != 200 || watch->timedOut()) {
        qCWarning(lcUpdater).noquote() << QStringLiteral("Update transfer failed (HTTP %1): %2")
                                              .arg(status)
                                              .arg(reply->errorString());
        co_return fetched;
    }
    if (toFile) {
        const QByteArray rest = reply->readAll();
        if (file.size() + rest.size() > cap) {
            fetched.outcome = Fetched::Outcome::tooLong;
            co_return fetched;
        }
        if (file.write(rest) != rest.size() || !file.flush())
            co_return fetched;
        fetched.outcome = Fetched::Outcome::ok;
        fetched.size = file.size();
        co_return fetched;
    }
    fetched.body = reply->readAll();
    if (fetched.body.size() > cap)
        co_return fetched;
    fetched.outcome = Fetched::Outcome::ok;
    co_return fetched;
}

// MARK: Installation

UpdaterDelegate::InstallHandler FeedUpdater::makeInstallHandler(const Staged& staged)
{
    QPointer<FeedUpdater> self(this);
    return [self, staged]() -> std::optional<VantuError> {
        if (!self)
            return UpdateError::installFailed(QStringLiteral("the updater is gone"));
        return self->installNow(staged);
    };
}

std::optional<VantuError> FeedUpdater::installNow(const Staged& staged)
{
    const InstallLayout& layout = m_configuration.layout;
    const QString executable = InstallLayout::executableIn(staged.directory);
    if (!QFileInfo(executable).isExecutable())
        return UpdateError::installFailed(QStringLiteral("%1 is missing").arg(executable));

    const QString previous = linkTarget(layout.currentLink());
    const QString target = QStringLiteral("versions/") + QFileInfo(staged.directory).fileName();
    QString error;
    if (!replaceLink(layout.currentLink(), target, &error)) {
        qCWarning(lcUpdater).noquote() << QStringLiteral("Cannot switch to %1: %2").arg(staged.item.version, error);
        return UpdateError::installFailed(error);
    }
    if (m_configuration.flushDefaults)
        m_configuration.flushDefaults();

    // Our own path, started directly (no shell); it waits for this process to end.
    const QString program = InstallLayout::executableIn(layout.currentLink());
    const QStringList arguments{QStringLiteral("--after-update"), QString::number(m_configuration.processId)};
    if (!QProcess::startDetached(program, arguments)) {
        const QString reason = QStringLiteral("cannot start %1").arg(program);
        qCWarning(lcUpdater).noquote() << reason;
        QString ignored;
        if (!previous.isEmpty())
            replaceLink(layout.currentLink(), previous, &ignored);
        return UpdateError::installFailed(reason);
    }
    qCInfo(lcUpdater).noquote() << QStringLiteral("Switched to %1 and started it").arg(staged.item.version);
    if (m_configuration.quit)
        m_configuration.quit();
    return std::nullopt;
}

std::optional<QString> FeedUpdater::installStagedOnQuit()
{
    if (!m_staged)
        return std::nullopt;
    const InstallLayout& layout = m_configuration.layout;
    if (!QFileInfo(InstallLayout::executableIn(m_staged->directory)).isExecutable())
        return QStringLiteral("the staged copy is gone");
    if (layout.currentVersion() == m_staged->item.version)
        return std::nullopt;
    QString error;
    if (!replaceLink(layout.currentLink(), QStringLiteral("versions/") + QFileInfo(m_staged->directory).fileName(), &error)) {
        qCWarning(lcUpdater).noquote() << QStringLiteral("Cannot switch to %1 at quit: %2").arg(m_staged->item.version, error);
        return error;
    }
    qCInfo(lcUpdater).noquote() << QStringLiteral("The next start runs %1").arg(m_staged->item.version);
    return std::nullopt;
}

// MARK: Housekeeping

QString FeedUpdater::stagingDirectory(const InstallLayout& layout)
{
    return layout.dataDirectory() + QStringLiteral("/staging");
}

void FeedUpdater::removeLeftovers(const InstallLayout& layout)
{
    const std::optional<QString> running = layout.runningVersion();
    if (!running)
        return;
    const std::optional<QString> current = layout.currentVersion();
    QDir versions(layout.versionsDirectory());
    const QFileInfoList children = versions.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& child : children) {
        const QString name = child.fileName();
        if (name == *running || (current && name == *current))
            continue;
        qCInfo(lcUpdater).noquote() << QStringLiteral("Removing the old copy %1").arg(name);
        if (child.isDir() && !child.isSymLink())
            QDir(child.filePath()).removeRecursively();
        else
            QFile::remove(child.filePath());
    }
    QDir staging(stagingDirectory(layout));
    for (const QFileInfo& leftover : staging.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(leftover.filePath());
}

} // namespace vantu
