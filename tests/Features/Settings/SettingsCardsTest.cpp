// The appearance tiles, read from their pixels (the fills of both looks, the system tile mirroring
// the palette it is drawn in, the rings of the selected and unselected tiles, the text lines and
// dots of the miniature), the permission rows (check or button) and the settings view model that
// keeps away from the keychain; pictures of both in the light and dark looks.
#include "Features/Settings/AppearanceCard.h"
#include "Features/Settings/PermissionRow.h"
#include "Features/Settings/SettingsViewModel.h"

#include "Localization/Color.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Service/KeychainManager.h"
#include "Support/Screenshot.h"
#include "Widgets/AppearanceMode.h"
#include "Widgets/Theme.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace vantu {
namespace {

QPalette paletteFor(bool dark)
{
    return dark ? Theme::darkPalette() : Theme::lightPalette();
}

// `over` drawn on the opaque `under`.
QColor composite(const QColor& over, const QColor& under)
{
    const double a = over.alphaF();
    return QColor::fromRgbF(float(over.redF() * a + under.redF() * (1 - a)),
                            float(over.greenF() * a + under.greenF() * (1 - a)),
                            float(over.blueF() * a + under.blueF() * (1 - a)));
}

testing::AssertionResult near(const QColor& actual, const QColor& expected, int tolerance = 3)
{
    if (std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "colour " << actual.name().toStdString() << ", expected "
                                       << expected.name().toStdString();
}

// A tile in a palette, laid out at its own size, and its picture.
struct Tile {
    Tile(AppearanceMode mode, bool selected, bool darkPalette)
        : card(mode, selected, [this] { ++presses; })
    {
        card.setPalette(paletteFor(darkPalette));
        card.resize(card.sizeHint());
    }
    QImage image() { return card.grab().toImage(); }
    QColor pixel(int x, int y) { return image().pixelColor(x, y); }

    int presses = 0;
    AppearanceCard card;
};

struct LookCase {
    const char* name;
    AppearanceMode::Case mode;
    bool darkPalette;
    bool darkLook;
};

class AppearanceTileLook : public testing::TestWithParam<LookCase> {};

TEST_P(AppearanceTileLook, FillsOfTheLook)
{
    const LookCase& c = GetParam();
    Tile tile(c.mode, false, c.darkPalette);
    EXPECT_EQ(tile.card.looksDark(), c.darkLook);
    const QImage image = tile.image();
    const QRect desktop = tile.card.desktopRect();
    ASSERT_EQ(desktop.size(), QSize(80, 52));
    const QColor desktopFill = AppearanceCard::desktopFill(c.darkLook);
    const QColor windowFill = AppearanceCard::windowFill(c.darkLook);
    // Left of the window, inside the desktop.
    EXPECT_TRUE(near(image.pixelColor(desktop.x() + 4, desktop.center().y()), desktopFill)) << "desktop";
    // The window's middle, above the text lines.
    EXPECT_TRUE(near(image.pixelColor(desktop.center().x(), desktop.y() + 22), windowFill)) << "window";
    // The first text line runs 8 in from the window's sides, 17 above the window's bottom.
    EXPECT_TRUE(near(image.pixelColor(desktop.center().x(), desktop.y() + 30),
                     composite(AppearanceCard::textLineFill(c.darkLook), windowFill)))
        << "text line";
    // The fills themselves, as given for the two looks.
    EXPECT_TRUE(near(desktopFill, c.darkLook ? QColor(38, 38, 38) : QColor(217, 217, 217), 1));
    EXPECT_TRUE(near(windowFill, c.darkLook ? QColor(64, 64, 64) : QColor(255, 255, 255), 1));
    EXPECT_TRUE(near(composite(AppearanceCard::textLineFill(c.darkLook), windowFill),
                     c.darkLook ? QColor(121, 121, 121) : QColor(217, 217, 217), 1));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AppearanceTileLook,
    testing::Values(LookCase{"LightInLightWindow", AppearanceMode::light, false, false},
                    LookCase{"LightInDarkWindow", AppearanceMode::light, true, false},
                    LookCase{"DarkInLightWindow", AppearanceMode::dark, false, true},
                    LookCase{"DarkInDarkWindow", AppearanceMode::dark, true, true},
                    LookCase{"SystemInLightWindow", AppearanceMode::system, false, false},
                    LookCase{"SystemInDarkWindow", AppearanceMode::system, true, true}),
    [](const testing::TestParamInfo<LookCase>& testCase) { return std::string(testCase.param.name); });

// The miniature of a tile, ring included.
QImage preview(Tile& tile)
{
    return tile.image().copy(tile.card.desktopRect().adjusted(-1, -1, 1, 1));
}

TEST(AppearanceCard, SystemTileDrawsLikeTheTileOfTheLookInForce)
{
    for (const bool dark : {false, true}) {
        Tile system(AppearanceMode::system, false, dark);
        Tile same(dark ? AppearanceMode::dark : AppearanceMode::light, false, dark);
        Tile other(dark ? AppearanceMode::light : AppearanceMode::dark, false, dark);
        EXPECT_EQ(preview(system), preview(same)) << "dark palette: " << dark;
        EXPECT_NE(preview(system), preview(other)) << "dark palette: " << dark;
    }
}

TEST(AppearanceCard, SystemTileRedrawsWhenThePaletteChangesAndTheOthersStay)
{
    Tile system(AppearanceMode::system, false, false);
    Tile light(AppearanceMode::light, false, false);
    // Inside the ring and its rounded corners.
    const QRect inside(8, 8, 66, 40);
    const QImage lightBefore = preview(light).copy(inside);
    system.card.setPalette(Theme::darkPalette());
    light.card.setPalette(Theme::darkPalette());
    Tile dark(AppearanceMode::dark, false, true);
    EXPECT_EQ(preview(system), preview(dark));
    // Inside the ring, the light tile's miniature is unchanged by the palette.
    EXPECT_EQ(preview(light).copy(inside), lightBefore);
}

struct RingCase {
    const char* name;
    const char* stored;
    int selected; // the index in allCases, or -1
};

class AppearanceTileRing : public testing::TestWithParam<RingCase> {};

TEST_P(AppearanceTileRing, OnlyTheStoredModeHasTheAccentRing)
{
    const RingCase& c = GetParam();
    for (const bool dark : {false, true}) {
        for (size_t i = 0; i < AppearanceMode::allCases.size(); ++i) {
            const AppearanceMode mode(AppearanceMode::allCases[i]);
            const bool selected = mode.rawValue() == QString::fromUtf8(c.stored);
            ASSERT_EQ(selected, int(i) == c.selected);
            Tile tile(mode, selected, dark);
            const QImage image = tile.image();
            const QRect desktop = tile.card.desktopRect();
            const int y = desktop.center().y();
            const QColor background = paletteFor(dark).color(QPalette::Window);
            const QColor desktopFill = AppearanceCard::desktopFill(tile.card.looksDark());
            const std::string where = std::string(mode.rawValue().toStdString()) + (dark ? " dark" : " light");
            if (selected) {
                // Two pixels of accent astride the edge.
                EXPECT_TRUE(near(image.pixelColor(desktop.x() - 1, y), Color::brandAccent())) << where;
                EXPECT_TRUE(near(image.pixelColor(desktop.x(), y), Color::brandAccent())) << where;
                EXPECT_EQ(tile.card.captionColor(), Theme::primary(tile.card.palette())) << where;
            } else {
                // One faint pixel, inside the edge.
                EXPECT_TRUE(near(image.pixelColor(desktop.x() - 1, y), background)) << where;
                const QColor faint = composite(Theme::withOpacity(Theme::primary(tile.card.palette()), 0.2), desktopFill);
                EXPECT_TRUE(near(image.pixelColor(desktop.x(), y), faint)) << where;
                EXPECT_EQ(tile.card.captionColor(), Theme::secondary(tile.card.palette())) << where;
            }
            EXPECT_TRUE(near(image.pixelColor(desktop.x() + 1, y), desktopFill)) << where;
            EXPECT_EQ(tile.card.ringWidth(), selected ? 2.0 : 1.0) << where;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stored, AppearanceTileRing,
                         testing::Values(RingCase{"System", "系統", 0}, RingCase{"Light", "淺色", 1},
                                         RingCase{"Dark", "深色", 2}, RingCase{"Unknown", "dark", -1},
                                         RingCase{"Empty", "", -1}),
                         [](const testing::TestParamInfo<RingCase>& testCase) { return std::string(testCase.param.name); });

// The columns of `row` whose pixels differ from `fill`, between `from` and `to`.
std::pair<int, int> extentOfMarks(const QImage& image, int row, int from, int to, const QColor& fill)
{
    int first = -1;
    int last = -1;
    for (int x = from; x < to; ++x) {
        if (!near(image.pixelColor(x, row), fill, 4)) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

TEST(AppearanceCard, TextLinesAreCentredAndTheDotsSitAtTheLeadingEdge)
{
    for (const AppearanceMode::Case mode : AppearanceMode::allCases) {
        Tile tile(mode, false, false);
        const QImage image = tile.image();
        const QRect desktop = tile.card.desktopRect();
        const QRect window(desktop.x() + 8, desktop.y() + 6, 64, 40);
        const QColor windowFill = AppearanceCard::windowFill(tile.card.looksDark());
        const auto first = extentOfMarks(image, desktop.y() + 30, window.left() + 1, window.right(), windowFill);
        const auto second = extentOfMarks(image, desktop.y() + 36, window.left() + 1, window.right(), windowFill);
        EXPECT_EQ(first.second - first.first + 1, 48);
        EXPECT_EQ(second.second - second.first + 1, 40);
        EXPECT_EQ(second.first - first.first, 4) << "the shorter line is centred, not aligned to the leading edge";
        EXPECT_EQ(first.second - second.second, 4);
        // The three dots: the first one starts 5 in from the window's leading edge.
        const auto dots = extentOfMarks(image, desktop.y() + 12, window.left() + 1, window.right(), windowFill);
        EXPECT_EQ(dots.first, window.left() + 5);
        EXPECT_EQ(dots.second, window.left() + 5 + 3 * 4 + 2 * 3 - 1);
    }
}

TEST(AppearanceCard, PressRunsTheActionWithAPointingHand)
{
    Tile tile(AppearanceMode::light, false, false);
    EXPECT_EQ(tile.card.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(tile.card.captionText(), QStringLiteral("淺色"));
    QTest::mouseClick(&tile.card, Qt::LeftButton, {}, tile.card.desktopRect().center());
    QTest::mouseClick(&tile.card, Qt::LeftButton, {}, tile.card.desktopRect().center());
    EXPECT_EQ(tile.presses, 2);
}

TEST(PermissionRow, GrantedShowsTheCheckAndNoButton)
{
    int runs = 0;
    QWidget window;
    auto* row = new PermissionRow(QStringLiteral("麥克風"), true, [&] { ++runs; }, &window);
    window.resize(400, 40);
    row->resize(400, 40);
    window.show();
    EXPECT_EQ(row->titleLabel()->text(), QStringLiteral("麥克風"));
    EXPECT_TRUE(row->checkMark()->isVisible());
    EXPECT_FALSE(row->grantButton()->isVisible());
    QTest::mouseClick(row->checkMark(), Qt::LeftButton);
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(runs, 0);
    // The check is green.
    const QImage check = row->checkMark()->grab().toImage();
    bool green = false;
    for (int y = 0; y < check.height() && !green; ++y) {
        for (int x = 0; x < check.width() && !green; ++x) {
            const QColor pixel = check.pixelColor(x, y);
            green = pixel.green() > pixel.red() + 60 && pixel.green() > pixel.blue() + 30;
        }
    }
    EXPECT_TRUE(green);
}

TEST(PermissionRow, NotGrantedRunsTheActionAtEachPressUntilGranted)
{
    int runs = 0;
    QWidget window;
    auto* row = new PermissionRow(QStringLiteral("輔助使用"), false, [&] { ++runs; }, &window);
    window.resize(400, 40);
    row->resize(400, 40);
    window.show();
    EXPECT_FALSE(row->checkMark()->isVisible());
    ASSERT_TRUE(row->grantButton()->isVisible());
    EXPECT_EQ(row->grantButton()->text(), QStringLiteral("授予權限"));
    EXPECT_EQ(row->grantButton()->cursor().shape(), Qt::PointingHandCursor);
    for (int press = 1; press <= 3; ++press) {
        QTest::mouseClick(row->grantButton(), Qt::LeftButton);
        EXPECT_EQ(runs, press);
    }
    row->setGranted(true);
    EXPECT_TRUE(row->checkMark()->isVisible());
    EXPECT_FALSE(row->grantButton()->isVisible());
}

TEST(SettingsViewModel, StartsEmptyAndNeverTouchesTheKeychain)
{
    FakeSecretStore store;
    KeychainManager keychain(store, QStringLiteral("ai.vantu.keychain.test"));
    {
        SettingsViewModel model(keychain);
        EXPECT_TRUE(model.apiKeyInput().isEmpty());
        EXPECT_TRUE(model.geminiKeyInput().isEmpty());
        EXPECT_TRUE(model.grokKeyInput().isEmpty());
        EXPECT_TRUE(model.groqKeyInput().isEmpty());
        EXPECT_FALSE(model.statusMessage().has_value());
        EXPECT_FALSE(model.isError());
        EXPECT_FALSE(model.keysLoaded());
        EXPECT_EQ(&model.keychain(), &keychain);
        // Typing into a key field stays in memory.
        QSignalSpy changes(&model, &SettingsViewModel::apiKeyInputChanged);
        model.setApiKeyInput(QStringLiteral("sk-typed"));
        model.setApiKeyInput(QStringLiteral("sk-typed"));
        EXPECT_EQ(changes.count(), 1);
    }
    EXPECT_TRUE(store.calls().isEmpty());
    EXPECT_EQ(store.itemCount(), 0);
}

// Pictures: the three tiles with each one selected, and the rows, in both looks.
TEST(SettingsCardsPictures, TilesAndRowsInBothLooks)
{
    for (const bool dark : {false, true}) {
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const AppearanceMode::Case selected : AppearanceMode::allCases) {
            QWidget strip;
            strip.setPalette(paletteFor(dark));
            strip.setAutoFillBackground(true);
            auto* row = new QHBoxLayout(&strip);
            row->setContentsMargins(16, 16, 16, 16);
            row->setSpacing(12);
            for (const AppearanceMode::Case mode : AppearanceMode::allCases)
                row->addWidget(new AppearanceCard(mode, mode == selected, [] {}));
            row->addStretch(1);
            strip.resize(strip.sizeHint());
            strip.show();
            const char* const names[] = {"system", "light", "dark"};
            const QString name =
                QStringLiteral("settings_appearance_%1_selected_%2").arg(look, QString::fromUtf8(names[selected]));
            EXPECT_FALSE(test::saveScreenshot(strip, name).isEmpty());
        }
        QWidget list;
        list.setPalette(paletteFor(dark));
        list.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&list);
        column->setContentsMargins(16, 12, 16, 12);
        column->addWidget(new PermissionRow(QStringLiteral("麥克風"), true, [] {}));
        column->addWidget(new PermissionRow(QStringLiteral("輔助使用"), false, [] {}));
        column->addWidget(new PermissionRow(QStringLiteral("螢幕錄製"), false, [] {}));
        list.resize(420, list.sizeHint().height());
        list.show();
        EXPECT_FALSE(test::saveScreenshot(list, QStringLiteral("settings_permission_rows_") + look).isEmpty());
    }
}

} // namespace
} // namespace vantu
