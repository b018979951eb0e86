// The on/off switch: its sizes, what a click does (enabled or not), and a picture of its states.
#include "Widgets/ToggleSwitch.h"

#include "Localization/Color.h"
#include "Support/Screenshot.h"
#include "Widgets/Theme.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace vantu {
namespace {

TEST(ToggleSwitchTest, TrackSizesAndTheTrackAtTheTrailingEndOfTheText)
{
    const struct {
        ToggleSwitch::Size size;
        QSize track;
    } cases[] = {{ToggleSwitch::Size::mini, {26, 15}},
                 {ToggleSwitch::Size::small, {32, 18}},
                 {ToggleSwitch::Size::regular, {38, 22}}};
    for (const auto& c : cases) {
        ToggleSwitch bare;
        bare.setSwitchSize(c.size);
        EXPECT_EQ(ToggleSwitch::trackSize(c.size), c.track);
        EXPECT_EQ(bare.sizeHint(), c.track);

        ToggleSwitch labelled(QStringLiteral("Label"));
        labelled.setSwitchSize(c.size);
        labelled.resize(labelled.sizeHint());
        const QFontMetrics metrics(labelled.font());
        EXPECT_EQ(labelled.sizeHint().width(),
                  metrics.horizontalAdvance(QStringLiteral("Label")) + ToggleSwitch::textSpacing + c.track.width());
        EXPECT_EQ(labelled.trackRect().right(), labelled.width() - 1);
        EXPECT_EQ(labelled.trackRect().size(), c.track);
    }
}

TEST(ToggleSwitchTest, AClickAnywhereFlipsItOnceAndADisabledSwitchStays)
{
    ToggleSwitch toggle(QStringLiteral("Follow"));
    toggle.resize(toggle.sizeHint());
    toggle.show();
    QSignalSpy clicks(&toggle, &QAbstractButton::clicked);
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(2, toggle.height() / 2));
    EXPECT_TRUE(toggle.isChecked());
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_TRUE(clicks.first().first().toBool());
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, toggle.trackRect().center());
    EXPECT_FALSE(toggle.isChecked());
    EXPECT_EQ(clicks.size(), 2);
    // Set from outside: no click.
    toggle.setChecked(true);
    EXPECT_EQ(clicks.size(), 2);

    toggle.setEnabled(false);
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, toggle.trackRect().center());
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_EQ(clicks.size(), 2);
}

TEST(ToggleSwitchTest, TrackIsTheAccentOnlyWhileOn)
{
    ToggleSwitch toggle;
    toggle.setPalette(Theme::lightPalette());
    toggle.setSwitchSize(ToggleSwitch::Size::regular);
    toggle.resize(toggle.sizeHint());
    const QPoint trackPoint(toggle.trackRect().left() + 3, toggle.trackRect().center().y());
    toggle.setChecked(true);
    EXPECT_EQ(toggle.grab().toImage().pixelColor(trackPoint), Color::brandAccent());
    toggle.setChecked(false);
    EXPECT_NE(toggle.grab().toImage().pixelColor(trackPoint), Color::brandAccent());
}

TEST(ToggleSwitchTest, RendersOnOffAndDisabledInLightAndDark)
{
    for (const bool dark : {false, true}) {
        QWidget sheet;
        sheet.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        sheet.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&sheet);
        for (const auto size : {ToggleSwitch::Size::mini, ToggleSwitch::Size::small, ToggleSwitch::Size::regular}) {
            for (const bool on : {false, true}) {
                for (const bool enabled : {true, false}) {
                    auto* toggle = new ToggleSwitch(QString::fromLatin1(on ? "On" : "Off") + QString::fromLatin1(enabled ? "" : " (disabled)"));
                    toggle->setSwitchSize(size);
                    toggle->setChecked(on);
                    toggle->setEnabled(enabled);
                    column->addWidget(toggle);
                }
            }
        }
        sheet.resize(sheet.sizeHint());
        EXPECT_FALSE(test::saveScreenshot(sheet, dark ? QStringLiteral("toggle-switch-dark")
                                                      : QStringLiteral("toggle-switch-light"))
                         .isEmpty());
    }
}

} // namespace
} // namespace vantu
