// The stored appearance choice: its three raw values matched exactly, and the look a window
// following a stored value takes under a light or dark desktop.
#include "Widgets/AppearanceMode.h"

#include "Widgets/Theme.h"

#include <gtest/gtest.h>

#include <optional>

namespace vantu {
namespace {

TEST(AppearanceMode, CasesInOrderWithTheirRawValues)
{
    const QStringList expected{QStringLiteral("系統"), QStringLiteral("淺色"), QStringLiteral("深色")};
    ASSERT_EQ(AppearanceMode::allCases.size(), 3u);
    for (size_t i = 0; i < AppearanceMode::allCases.size(); ++i) {
        const AppearanceMode mode(AppearanceMode::allCases[i]);
        EXPECT_EQ(mode.rawValue(), expected.at(int(i)));
        EXPECT_EQ(AppearanceMode::fromRawValue(mode.rawValue()), mode) << "round trip of " << i;
    }
}

struct StoredCase {
    const char* name;
    const char* stored;
    std::optional<AppearanceMode::Case> mode;
    bool darkOnLightDesktop;
    bool darkOnDarkDesktop;
};

class StoredAppearance : public testing::TestWithParam<StoredCase> {};

TEST_P(StoredAppearance, MatchesExactlyAndPicksTheLook)
{
    const StoredCase& c = GetParam();
    const QString stored = QString::fromUtf8(c.stored);
    const std::optional<AppearanceMode> mode = AppearanceMode::fromRawValue(stored);
    EXPECT_EQ(mode.has_value(), c.mode.has_value());
    if (mode && c.mode) {
        EXPECT_EQ(*mode, AppearanceMode(*c.mode));
    }
    EXPECT_EQ(AppearanceMode::looksDark(stored, false), c.darkOnLightDesktop);
    EXPECT_EQ(AppearanceMode::looksDark(stored, true), c.darkOnDarkDesktop);
    EXPECT_EQ(Theme::isDark(AppearanceMode::palette(stored, false)), c.darkOnLightDesktop);
    EXPECT_EQ(Theme::isDark(AppearanceMode::palette(stored, true)), c.darkOnDarkDesktop);
}

INSTANTIATE_TEST_SUITE_P(
    Values, StoredAppearance,
    testing::Values(StoredCase{"System", "系統", AppearanceMode::system, false, true},
                    StoredCase{"Light", "淺色", AppearanceMode::light, false, false},
                    StoredCase{"Dark", "深色", AppearanceMode::dark, true, true},
                    // Anything else follows the desktop, like "系統", and is no mode.
                    StoredCase{"Empty", "", std::nullopt, false, true},
                    StoredCase{"TrailingSpace", "深色 ", std::nullopt, false, true},
                    StoredCase{"English", "dark", std::nullopt, false, true},
                    StoredCase{"Partial", "深", std::nullopt, false, true},
                    // Simplified spellings are other strings.
                    StoredCase{"SimplifiedSystem", "系统", std::nullopt, false, true},
                    StoredCase{"SimplifiedLight", "浅色", std::nullopt, false, true}),
    [](const testing::TestParamInfo<StoredCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace vantu
