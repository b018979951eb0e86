#pragma once

#include "Platform/Accessibility.h"

struct _GMainContext;

namespace vantu {

// Accessibility through AT-SPI. Each call waits at most `callTimeoutMs` for the application, and
// the calls made from one focusedElement()/focusedWindow() answer, the elements it leads to
// included, share one budget of `queryTimeoutMs`; after it they answer nothing.
//
// libatspi is not thread-safe: every call, and the dispatch of what the accessibility bus sends,
// happens on the desktop queue. Its connection gets a main context of its own, which the queue
// drains before each question, so the GUI thread's event loop never dispatches for it.
class AtspiAccessibility final : public Accessibility {
public:
    static constexpr int callTimeoutMs = 250;
    static constexpr int queryTimeoutMs = 1000;

    AtspiAccessibility();
    ~AtspiAccessibility() override;

    std::shared_ptr<AccessibleElement> focusedElement(qint64 processID) override;
    std::shared_ptr<AccessibleElement> focusedWindow(qint64 processID) override;

private:
    bool ensureInitialized();
    bool m_initialized = false;
    bool m_available = false;
    _GMainContext* m_context = nullptr;
};

} // namespace vantu
