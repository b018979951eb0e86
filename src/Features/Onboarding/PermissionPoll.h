#pragma once

#include <QObject>

#include <chrono>
#include <functional>

namespace vantu {

class Timer;

// Asks whether a permission is granted at every tick of a repeating timer on Foundation's clock;
// the first yes stops the poll and calls `onGranted`. One poll at a time: starting again restarts
// the running one. The onboarding pages run it while they are shown and the permission is missing.
class PermissionPoll final : public QObject {
public:
    PermissionPoll(std::chrono::milliseconds interval, std::function<bool()> isGranted,
                   std::function<void()> onGranted, QObject* parent);

    void start();
    void stop();
    bool isActive() const;

private:
    void tick();

    std::chrono::milliseconds m_interval;
    std::function<bool()> m_isGranted;
    std::function<void()> m_onGranted;
    Timer* m_timer = nullptr;
};

} // namespace vantu
