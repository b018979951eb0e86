#pragma once

#include "Foundation/InstallLayout.h"
#include "Updates/UpdateFeed.h"
#include "Updates/UpdateItem.h"
#include "Updates/Updater.h"
#include "Updates/UpdaterDelegate.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <qcorotask.h>

class QNetworkAccessManager;

namespace vantu {

// The self-updater: checks a signed feed, downloads and verifies the newest version, unpacks it as
// a new copy beside the running one (InstallLayout) and, on request, switches `current` to it and
// starts it.
//
// A cycle: the feed at `feedUrl` and its detached signature at `feedUrl` + ".sig" (base64), checked
// with the build's public key before the feed is read; the highest acceptable version above the
// running one; its payload into a private staging folder, checked against the feed's length and
// signature before anything is unpacked; the archive unpacked into versions/<version>.partial-<random>
// and renamed to versions/<version>. Every address (redirects included) must be https, or http to a
// loopback host; requests carry no credentials. On the application clock, each transfer ends after
// 30 s without a sign of life, and by its overall deadline however it trickles: 60 s for the feed and
// for its signature, 60 s + the announced length at 50 kB/s for a payload. A transfer cut off either
// way ends as "cannot reach the update server", and the cycle ends with it.
//
// A copy staged in this process is announced again by every later check (found, downloaded, ready
// with a fresh install handler, no download) until a newer one replaces it, so a background check
// that finds nothing, or fails, never takes a ready update away.
//
// Reports reach the delegate on the GUI thread, one per event-loop turn, never inside the call that
// asked for the check; each cycle ends with exactly one updateCycleFinished. A check asked for while
// a cycle runs runs once more after it (at most one waits). Lives on the GUI thread.
class FeedUpdater final : public QObject, public Updater {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds inactivityLimit{30};
    // The overall deadline of the feed and of its signature, each.
    static constexpr std::chrono::seconds feedDeadline{60};
    // A payload's overall deadline: this floor plus its announced length at the slowest rate
    // waited for.
    static constexpr std::chrono::seconds payloadDeadlineFloor{60};
    static constexpr qint64 payloadSlowestBytesPerSecond = 50'000;
    static std::chrono::milliseconds payloadDeadline(qint64 announcedLength);

    struct Configuration {
        QUrl feedUrl;
        // Raw Ed25519 public key (32 bytes); empty: this build verifies nothing and installs nothing.
        QByteArray publicKey;
        InstallLayout layout{QString(), QString()};
        QString runningVersion;
        // The operating system's version, for the entries' minimum system versions.
        QString systemVersion;
        // Writes the user defaults to disk before the process hands over to the new copy.
        std::function<void()> flushDefaults;
        // The application's own quit path, after the new copy has been started.
        std::function<void()> quit;
        // Passed to the new copy ("--after-update <pid>") so that it waits for this process to end.
        qint64 processId = 0;
    };

    // `<base>/updates/linux-<architecture>/feed.json` for the service's base address.
    static QUrl feedUrlFor(const QUrl& serviceBase);
    // This process's configuration: the service's feed, the built-in key, this process's layout,
    // version and pid, the standard user defaults; `quit` is the application's quit path.
    static Configuration forThisProcess(std::function<void()> quit);

    explicit FeedUpdater(Configuration configuration, QObject* parent = nullptr);
    ~FeedUpdater() override;

    // Updater
    void setDelegate(UpdaterDelegate* delegate) override;
    bool canCheckForUpdates() const override;
    void checkForUpdatesInBackground() override;

    // The version staged by this process and not yet replaced, if any.
    std::optional<QString> stagedVersion() const;
    // At an ordinary quit: points `current` at the staged copy, so that the next start runs it; no
    // relaunch. Does nothing without a staged copy. None on success, else the reason.
    std::optional<QString> installStagedOnQuit();

    // At start-up (installed copies only): removes unfinished unpackings (*.partial-*), payloads
    // left in the staging folder, and every copy other than the running one and `current`'s.
    static void removeLeftovers(const InstallLayout& layout);
    // The folder payloads are downloaded into (0700).
    static QString stagingDirectory(const InstallLayout& layout);

private:
    struct Fetched;
    struct Staged {
        UpdateItem item;
        QString directory;
    };

    QCoro::Task<void> runCycle();
    QCoro::Task<Fetched> fetch(QUrl url, qint64 cap, std::chrono::milliseconds deadline, QString path = QString());
    QCoro::Task<void> stageEntry(UpdateFeed::Entry entry);

    void startCycle();
    // Queues a report; reports go out one per event-loop turn, in order.
    void post(std::function<void(UpdaterDelegate&)> report);
    void postEnd(const std::optional<VantuError>& error);
    void pump();
    void announceStaged();
    UpdaterDelegate::InstallHandler makeInstallHandler(const Staged& staged);
    std::optional<VantuError> installNow(const Staged& staged);

    Configuration m_configuration;
    UpdaterDelegate* m_delegate = nullptr;
    QNetworkAccessManager* m_network;
    bool m_cycleRunning = false;
    bool m_checkWaiting = false;
    std::optional<Staged> m_staged;
    std::deque<std::function<void()>> m_outbox;
    bool m_pumpScheduled = false;
};

} // namespace vantu
