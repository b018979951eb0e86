// Accessibility trust (XInput2 and XTEST) gates the shortcut, the paste and the onboarding's
// shortcut page; the desktop's assistive-technology switch gates only the web-site modes. With the
// switch off, as on most desktops, and with it on, the system's probe reports trust alike, the
// global key monitor starts, the onboarding page shows trust, and a dictation into a focused line
// edit is pasted (with the switch off the edit's application keeps its tree to itself: nothing
// focused, which is pasted into as it always was).
#include "AssistiveTechnologySwitch.h"
#include "DesktopTestSupport.h"
#include "Dictation/TextInsertionManager.h"
#include "Features/Onboarding/HotkeyStep.h"
#include "Hotkeys/GlobalHotkeyMonitor.h"
#include "Platform/Linux/X11KeyboardEventTap.h"
#include "Platform/Linux/XkbKeyboardLayout.h"

using namespace vantu;
using namespace vantu::test;

namespace {

// Restores the switch's default (off) and the process's own probe at the end of a scope.
struct SystemProbeInstalled {
    explicit SystemProbeInstalled(PermissionProbe& probe) { PermissionProbe::setShared(&probe); }
    ~SystemProbeInstalled()
    {
        PermissionProbe::setShared(nullptr);
        setAssistiveTechnologySwitch(false);
    }
};

TEST(AccessibilityTrustTest, shortcutPasteAndOnboardingDoNotDependOnTheAssistiveTechnologySwitch)
{
    VANTU_REQUIRE_DESKTOP();
    if (!hasEnvironment("AT_SPI_BUS_ADDRESS") || !hasEnvironment("DBUS_SESSION_BUS_ADDRESS"))
        VANTU_SKIP_WITHOUT_SERVICE("this test needs the session bus and the AT-SPI bus of scripts/test-services");
    const struct {
        const char* name;
        bool switchOn;
        // What the focus check finds in a line edit of an application started after the switch.
        FocusCheckResult focus;
    } cases[] = {
        {"switch off", false, FocusCheckResult::noFocusedElement()},
        {"switch on", true, FocusCheckResult::textInput()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setAssistiveTechnologySwitch(c.switchOn);
        // A probe made now: trust is read once per probe.
        const auto probe = PermissionProbe::createSystemProbe([] { return true; });
        const SystemProbeInstalled installed(*probe);
        EXPECT_EQ(probe->isAssistiveTechnologyEnabled(), c.switchOn);
        EXPECT_TRUE(probe->isAccessibilityTrusted());

        // The shortcut: the global key monitor starts on this desktop.
        {
            XkbKeyboardLayout layout;
            X11KeyboardEventTap tap(layout);
            GlobalHotkeyMonitor monitor(tap);
            EXPECT_TRUE(monitor.start());
            monitor.stop();
        }

        // The onboarding's shortcut page asks the shared probe: trust shown, the recorder not dimmed.
        {
            HotkeyStep step;
            EXPECT_TRUE(step.accessibilityGranted());
            EXPECT_DOUBLE_EQ(step.controlsOpacity(), 1.0);
        }

        // The paste: the focus check's answer for a focused line edit is one the dictation pastes into.
        DesktopTestApp app({}, writeDesktopEntry(QStringLiteral("org.vantu.TrustTestApp"), QStringLiteral("Trust")));
        ASSERT_TRUE(app.waitUntilActive());
        app.command(QStringLiteral("focus edit"));
        FocusCheckResult focus;
        EXPECT_TRUE(waitUntil([&] {
            focus = TextInsertionManager::focusedElementIsTextInput();
            return focus == c.focus;
        })) << "focus check: " << int(focus.kind) << " " << focus.role.toStdString();
        EXPECT_NE(focus.kind, FocusCheckResult::Kind::notTextInput);
    }
}

} // namespace
