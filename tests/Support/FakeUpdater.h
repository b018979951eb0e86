#pragma once

#include "Updates/Updater.h"
#include "Updates/UpdaterDelegate.h"

#include <QMutex>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

namespace vantu::test {

// An Updater for tests: says whether it may check as told, counts the checks it is asked for, runs
// an optional script on each, and makes install handlers that count their calls. Reports reach the
// delegate only through the test (or the script): deliver them with delegate().
class FakeUpdater final : public Updater {
public:
    void setDelegate(UpdaterDelegate* delegate) override { m_delegate.store(delegate); }
    UpdaterDelegate* delegate() const { return m_delegate.load(); }

    bool canCheckForUpdates() const override { return m_canCheck.load(); }
    void setCanCheckForUpdates(bool canCheck) { m_canCheck.store(canCheck); }

    void checkForUpdatesInBackground() override
    {
        m_checkCount.fetch_add(1);
        if (m_onCheck && delegate())
            m_onCheck(*delegate());
    }
    int checkCount() const { return m_checkCount.load(); }
    // Runs on every check request, with the delegate (a check that reports at once).
    void setOnCheck(std::function<void(UpdaterDelegate&)> script) { m_onCheck = std::move(script); }

    // A handler that counts its calls, runs `whileInstalling` (to look at the world as the
    // installation sees it) and fails with `failure` when one is given.
    UpdaterDelegate::InstallHandler makeInstallHandler(std::optional<QString> failure = std::nullopt,
                                                       std::function<void()> whileInstalling = {})
    {
        return [this, failure, whileInstalling]() -> std::optional<VantuError> {
            m_installCount.fetch_add(1);
            if (whileInstalling)
                whileInstalling();
            if (failure)
                return VantuError(*failure);
            return std::nullopt;
        };
    }
    int installCount() const { return m_installCount.load(); }

private:
    std::atomic<UpdaterDelegate*> m_delegate{nullptr};
    std::atomic<bool> m_canCheck{true};
    std::atomic<int> m_checkCount{0};
    std::atomic<int> m_installCount{0};
    std::function<void(UpdaterDelegate&)> m_onCheck;
};

} // namespace vantu::test
