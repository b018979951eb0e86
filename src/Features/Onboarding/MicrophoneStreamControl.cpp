#include "Features/Onboarding/MicrophoneStreamControl.h"

#include "Audio/AudioStreamHub.h"

namespace vantu {

namespace {

class SharedHubControl final : public MicrophoneStreamControl {
public:
    void ensureRunning() override { AudioStreamHub::shared().ensureRunning(); }
    void stop() override { AudioStreamHub::shared().stop(); }
};

} // namespace

MicrophoneStreamControl::~MicrophoneStreamControl() = default;

MicrophoneStreamControl& MicrophoneStreamControl::shared()
{
    static SharedHubControl control;
    return control;
}

} // namespace vantu
