#pragma once

#include "Platform/LoginItem.h"

#include <QList>

namespace vantu {

// A start at login kept in memory: records every request, and refuses them while `fails` is set
// (the state then stays as it was).
class FakeLoginItem final : public LoginItem {
public:
    bool isEnabled() const override { return enabled; }
    bool setEnabled(bool value) override
    {
        requests.append(value);
        if (fails)
            return false;
        enabled = value;
        return true;
    }

    bool enabled = false;
    bool fails = false;
    QList<bool> requests;
};

} // namespace vantu
