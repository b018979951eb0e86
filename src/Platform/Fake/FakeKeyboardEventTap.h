#pragma once

#include "Platform/KeyboardEventTap.h"

#include <QList>

namespace vantu {

// A keyboard a test types on. It starts unless told to refuse, delivers what send() is given to the
// running handler and records what it was asked to swallow.
class FakeKeyboardEventTap final : public KeyboardEventTap {
public:
    bool start(Handler handler) override;
    void stop() override;
    void enable() override { ++m_enableCount; }
    void setSwallowRules(const SwallowRules& rules) override;
    std::optional<quint64> currentFlags() override { return m_currentFlags; }

    // Whether the next start() succeeds.
    void setStartSucceeds(bool succeeds) { m_startSucceeds = succeeds; }
    void setCurrentFlags(std::optional<quint64> flags) { m_currentFlags = flags; }

    // Delivers one event; the handler's verdict, false while stopped.
    bool send(quint32 type, quint16 keyCode, quint64 flags = 0);

    bool isRunning() const { return m_running; }
    // start() calls that succeeded, and all of them.
    int startCount() const { return m_startCount; }
    int startAttempts() const { return m_startAttempts; }
    int enableCount() const { return m_enableCount; }
    // The rules in force, and each set given, in order.
    const SwallowRules& swallowRules() const { return m_rules; }
    const QList<SwallowRules>& swallowRulesHistory() const { return m_rulesHistory; }

private:
    Handler m_handler;
    bool m_startSucceeds = true;
    bool m_running = false;
    int m_startCount = 0;
    int m_startAttempts = 0;
    int m_enableCount = 0;
    std::optional<quint64> m_currentFlags = 0;
    SwallowRules m_rules;
    QList<SwallowRules> m_rulesHistory;
};

} // namespace vantu
