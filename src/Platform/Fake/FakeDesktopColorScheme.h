#pragma once

#include "Platform/DesktopColorScheme.h"

namespace vantu {

// A desktop whose preference the test sets; changed() fires on a real change only.
class FakeDesktopColorScheme final : public DesktopColorScheme {
    Q_OBJECT
public:
    using DesktopColorScheme::DesktopColorScheme;

    bool prefersDark() const override { return m_dark; }
    void setPrefersDark(bool dark)
    {
        if (dark == m_dark)
            return;
        m_dark = dark;
        Q_EMIT changed();
    }

private:
    bool m_dark = false;
};

} // namespace vantu
