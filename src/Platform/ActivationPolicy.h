#pragma once

namespace vantu {

// Whether the application shows up as an ordinary application (regular) or lives in the tray
// only (accessory) while it has no window. Desktops that list open windows rather than running
// applications take no notice; the choice is still kept, so that the rest of the application
// reads one answer everywhere. GUI thread.
class ActivationPolicy {
public:
    enum class Policy { regular, accessory };

    virtual ~ActivationPolicy();

    virtual void setPolicy(Policy policy) = 0;
    virtual Policy policy() const = 0;

    // The desktop's policy, unless a test installed another one.
    static ActivationPolicy& shared();
    // Tests only; nullptr restores the desktop's policy.
    static void setShared(ActivationPolicy* policy);
};

} // namespace vantu
