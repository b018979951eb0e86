#pragma once

#include "Platform/KeyboardEventTap.h"

namespace vantu {

// The keyboard event tap of a desktop that offers none yet: it never starts, so the global
// shortcut is reported unavailable and retried, and nothing is swallowed.
class UnavailableKeyboardEventTap final : public KeyboardEventTap {
public:
    bool start(Handler handler) override;
    void stop() override {}
    void enable() override {}
    void setSwallowRules(const SwallowRules&) override {}
    std::optional<quint64> currentFlags() override { return std::nullopt; }
};

} // namespace vantu
