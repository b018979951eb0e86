#pragma once

#include <QtGlobal>

#include <array>
#include <optional>

namespace vantu {

// The five pages of the first-run flow, in the order the user meets them; the raw value is what
// "onboardingCurrentStep" stores.
enum class OnboardingStep {
    welcome = 0,
    login = 1,
    hotkey = 2,
    practice = 3,
    completion = 4,
};

namespace OnboardingSteps {

// Every step in raw-value order.
inline constexpr std::array<OnboardingStep, 5> all{OnboardingStep::welcome, OnboardingStep::login,
                                                   OnboardingStep::hotkey, OnboardingStep::practice,
                                                   OnboardingStep::completion};

constexpr int rawValue(OnboardingStep step)
{
    return static_cast<int>(step);
}

// The step of a raw value; none outside 0…4.
constexpr std::optional<OnboardingStep> fromRawValue(qint64 raw)
{
    if (raw < 0 || raw >= qint64(all.size()))
        return std::nullopt;
    return static_cast<OnboardingStep>(raw);
}

} // namespace OnboardingSteps

} // namespace vantu
