#include "Platform/Fake/FakeKeyboardEventTap.h"

namespace vantu {

bool FakeKeyboardEventTap::start(Handler handler)
{
    ++m_startAttempts;
    if (!m_startSucceeds)
        return false;
    ++m_startCount;
    m_handler = std::move(handler);
    m_running = true;
    return true;
}

void FakeKeyboardEventTap::stop()
{
    m_running = false;
    m_handler = nullptr;
}

void FakeKeyboardEventTap::setSwallowRules(const SwallowRules& rules)
{
    m_rules = rules;
    m_rulesHistory.append(rules);
}

bool FakeKeyboardEventTap::send(quint32 type, quint16 keyCode, quint64 flags)
{
    if (!m_running || !m_handler)
        return false;
    // The handler may stop the tap while it runs.
    const Handler handler = m_handler;
    return handler(type, keyCode, flags);
}

} // namespace vantu
