#include "CapturedLog.h"
#include "Dictation/PermissionManager.h"
#include "Platform/Fake/FakePermissionProbe.h"

#include <QCoroTask>
#include <gtest/gtest.h>

using namespace vantu;

namespace {

TEST(PermissionManagerTest, microphoneAccessByStatus)
{
    struct Case {
        const char* name;
        AuthorizationStatus status;
        bool answer;
        bool expected;
        QStringList requests;
        bool deniedLogged;
    };
    const QList<Case> cases = {
        {"authorised", AuthorizationStatus::authorized, false, true, {}, false},
        {"undecided, then granted", AuthorizationStatus::notDetermined, true, true, {QStringLiteral("microphone")}, false},
        {"undecided, then refused", AuthorizationStatus::notDetermined, false, false, {QStringLiteral("microphone")}, false},
        {"denied", AuthorizationStatus::denied, true, false, {}, true},
        {"restricted", AuthorizationStatus::restricted, true, false, {}, true},
    };
    for (const Case& c : cases) {
        FakePermissionProbe probe;
        PermissionProbe::setShared(&probe);
        probe.setMicrophoneStatus(c.status);
        probe.setMicrophoneAnswer(c.answer);
        test::CapturedLog log;
        EXPECT_EQ(QCoro::waitFor(PermissionManager::shared().requestMicrophoneAccess()), c.expected) << c.name;
        EXPECT_EQ(probe.requests(), c.requests) << c.name;
        EXPECT_EQ(log.contains(QStringLiteral("PermissionManager"), QtWarningMsg, QStringLiteral("Microphone access denied")),
                  c.deniedLogged)
            << c.name;
        PermissionProbe::setShared(nullptr);
    }
}

TEST(PermissionManagerTest, screenRecordingIsRequestedOnlyWhenMissingAndTheSettingsPageAlwaysOpens)
{
    for (bool allowed : {true, false}) {
        FakePermissionProbe probe;
        PermissionProbe::setShared(&probe);
        probe.setScreenCaptureAllowed(allowed);
        PermissionManager::shared().requestScreenRecordingAccess();
        const QStringList expected = allowed ? QStringList{QStringLiteral("settings")}
                                             : QStringList{QStringLiteral("screen"), QStringLiteral("settings")};
        EXPECT_EQ(probe.requests(), expected) << allowed;
        PermissionProbe::setShared(nullptr);
    }
}

TEST(PermissionManagerTest, systemProbeAnswersFromTheSession)
{
    bool source = true;
    const auto probe = PermissionProbe::createSystemProbe([&] { return source; });
    EXPECT_EQ(probe->microphoneAuthorizationStatus(), AuthorizationStatus::authorized);
    EXPECT_TRUE(QCoro::waitFor(probe->requestMicrophoneAccess()));
    source = false;
    EXPECT_NE(probe->microphoneAuthorizationStatus(), AuthorizationStatus::authorized);
    EXPECT_FALSE(QCoro::waitFor(probe->requestMicrophoneAccess()));

    const QByteArray previous = qgetenv("WAYLAND_DISPLAY");
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    EXPECT_FALSE(probe->isAccessibilityTrusted());
    EXPECT_FALSE(probe->screenCaptureAllowed());
    if (previous.isEmpty())
        qunsetenv("WAYLAND_DISPLAY");
    else
        qputenv("WAYLAND_DISPLAY", previous);
}

} // namespace
