#pragma once

// An update manager on the test clock with a fake updater, notifier and crash reporter, and a
// settings file of its own; the log lines of "ai.vantu.app.UpdateManager" are captured.

#include "Dictation/CapturedLog.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Platform/Fake/FakeCrashReporter.h"
#include "Platform/Fake/FakeDesktopNotifier.h"
#include "Support/FakeUpdater.h"
#include "Support/TestSupport.h"
#include "Updates/UpdateManager.h"

#include <QCoreApplication>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vantu::test {

class UpdateManagerFixture : public ::testing::Test {
protected:
    static inline const QString category = QStringLiteral("UpdateManager");

    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        defaults = std::make_unique<UserDefaults>(settingsPath());
        manager = makeManager(QStringLiteral("1.9.5"));
    }

    void TearDown() override
    {
        manager.reset();
        defaults.reset();
    }

    std::unique_ptr<UpdateManager> makeManager(const QString& runningVersion)
    {
        return std::make_unique<UpdateManager>(&updater, runningVersion, *defaults, clock.clock(), notifier,
                                               crashReporter);
    }

    QString settingsPath() const { return m_folder.filePath(QStringLiteral("settings.json")); }

    // Runs the reports queued to the GUI thread.
    static void deliverQueuedReports() { QCoreApplication::sendPostedEvents(); }

    // The update's reports as the framework would send them, from the GUI thread.
    void reportReady(const QString& version, UpdaterDelegate::InstallHandler handler)
    {
        ASSERT_TRUE(updater.delegate()->updateReadyToInstallOnQuit({version, version}, std::move(handler)));
    }

    QStringList breadcrumbMessages() const
    {
        QStringList messages;
        for (const CrashReporter::Breadcrumb& crumb : crashReporter.breadcrumbs(QStringLiteral("update"))) {
            EXPECT_EQ(crumb.level, CrashReporter::Level::info);
            EXPECT_TRUE(crumb.data.isEmpty());
            messages << crumb.message;
        }
        return messages;
    }

    ScopedTestClock clock;
    FakeUpdater updater;
    FakeDesktopNotifier notifier;
    FakeCrashReporter crashReporter;
    CapturedLog log;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<UpdateManager> manager;

private:
    QTemporaryDir m_folder;
};

} // namespace vantu::test
