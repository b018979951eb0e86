#include "Widgets/SegmentedPicker.h"

#include "Foundation/UserDefaults.h"
#include "Support/Screenshot.h"
#include "Widgets/Theme.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace vantu {
namespace {

QList<SegmentedPicker::Option> optionsFor(const QStringList& values)
{
    QList<SegmentedPicker::Option> options;
    for (const QString& value : values)
        options.append({value, value});
    return options;
}

struct DividerCase {
    const char* name;
    QStringList values;
    QString selection;
    int chosen;
    QList<double> dividers;
};

class SegmentedPickerDividers : public testing::TestWithParam<DividerCase> {};

TEST_P(SegmentedPickerDividers, HideOnlyNextToTheFirstChosenSegment)
{
    const DividerCase& c = GetParam();
    SegmentedPicker picker(optionsFor(c.values));
    picker.setSelection(c.selection);
    EXPECT_EQ(picker.chosenPosition(), c.chosen);
    EXPECT_EQ(picker.dividerOpacities(), c.dividers);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentedPickerDividers,
    testing::Values(DividerCase{"FirstChosen", {"off", "low", "mute"}, "off", 0, {0.0, 0.3}},
                    DividerCase{"MiddleChosen", {"off", "low", "mute"}, "low", 1, {0.0, 0.0}},
                    DividerCase{"LastChosen", {"off", "low", "mute"}, "mute", 2, {0.3, 0.0}},
                    DividerCase{"NoMatch", {"off", "low", "mute"}, "loud", -1, {0.3, 0.3}},
                    // Equality is exact: no case folding, no trimming.
                    DividerCase{"CaseDiffers", {"off", "low", "mute"}, "Low", -1, {0.3, 0.3}},
                    DividerCase{"SingleOption", {"only"}, "only", 0, {}},
                    // Both equal values count as chosen; the dividers follow the first of them.
                    DividerCase{"TwoEqualValues", {"a", "b", "a", "c"}, "a", 0, {0.0, 0.3, 0.3}}),
    [](const testing::TestParamInfo<DividerCase>& testCase) { return std::string(testCase.param.name); });

TEST(SegmentedPicker, ClickWritesTheSelectionOfTheClickedSegment)
{
    SegmentedPicker picker(optionsFor({"off", "low", "mute"}));
    picker.resize(picker.sizeHint());
    picker.setSelection(QStringLiteral("unknown"));
    QSignalSpy changes(&picker, &SegmentedPicker::selectionChanged);

    QTest::mouseClick(&picker, Qt::LeftButton, {}, picker.segmentRect(2).center());
    EXPECT_EQ(picker.selection(), QStringLiteral("mute"));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(0).toString(), QStringLiteral("mute"));
    EXPECT_EQ(picker.dividerOpacities(), (QList<double>{0.3, 0.0}));

    // The chosen segment again: nothing changes, nothing is reported.
    QTest::mouseClick(&picker, Qt::LeftButton, {}, picker.segmentRect(2).center());
    EXPECT_EQ(changes.size(), 1);

    // A press that leaves its segment before the release picks nothing.
    QTest::mousePress(&picker, Qt::LeftButton, {}, picker.segmentRect(0).center());
    QTest::mouseRelease(&picker, Qt::LeftButton, {}, picker.segmentRect(1).center());
    EXPECT_EQ(picker.selection(), QStringLiteral("mute"));
}

TEST(SegmentedPicker, SegmentsAreAsWideAsTheirLabelsAndTheControlKeepsItsSize)
{
    SegmentedPicker picker({{"a", "短"}, {"b", "一個長得多的標籤"}});
    EXPECT_GT(picker.segmentRect(1).width(), picker.segmentRect(0).width());
    EXPECT_EQ(picker.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    const QSize before = picker.sizeHint();
    picker.setSelection(QStringLiteral("b"));
    EXPECT_EQ(picker.sizeHint(), before);
    EXPECT_EQ(picker.cursor().shape(), Qt::PointingHandCursor);
}

// Labels are interface texts: looked up in the speech language's catalogue each time they are
// measured and drawn, so a change of language shows without rebuilding the picker.
TEST(SegmentedPicker, LabelsFollowTheInterfaceLanguage)
{
    const QString key = QStringLiteral("尚未登入");
    SegmentedPicker picker({{"a", key}});
    QFont font = picker.font();
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    const QFontMetrics metrics(font);
    const QString speechLanguage = QStringLiteral("speechLanguage");

    UserDefaults::standard().setString(speechLanguage, QStringLiteral("zh-TW"));
    EXPECT_EQ(picker.segmentRect(0).width(), metrics.horizontalAdvance(key) + 24);
    UserDefaults::standard().setString(speechLanguage, QStringLiteral("en"));
    EXPECT_EQ(picker.segmentRect(0).width(), metrics.horizontalAdvance(QStringLiteral("Not signed in")) + 24);
    UserDefaults::standard().remove(speechLanguage);
}

TEST(SegmentedPicker, RendersTheMiddleOfThreeChosenInLightAndDark)
{
    for (const bool dark : {false, true}) {
        QWidget frame;
        frame.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        frame.setAutoFillBackground(true);
        auto* picker = new SegmentedPicker({{"off", "不調整"}, {"low", "低音量"}, {"mute", "靜音"}}, &frame);
        picker->setSelection(QStringLiteral("low"));
        picker->move(16, 16);
        picker->resize(picker->sizeHint());
        frame.resize(picker->sizeHint() + QSize(32, 32));
        const QString path = test::saveScreenshot(frame, dark ? QStringLiteral("segmented-picker-dark")
                                                              : QStringLiteral("segmented-picker-light"));
        EXPECT_FALSE(path.isEmpty());
    }
}

} // namespace
} // namespace vantu
