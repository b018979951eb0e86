// Which sheet is open: each field notifies only when it changes, modes being the same when they
// have the same id, and the editor wins over the preview.
#include "Features/Modes/ModeSheetState.h"
#include "Features/Modes/ModesStoreTestBase.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vantu;
using namespace vantu::test;

namespace {

class ModeSheetStateTest : public ModesStoreTestBase {};

TEST_F(ModeSheetStateTest, EditingModeNotifiesOnlyForAnotherMode)
{
    const QUuid mailID = addMode(u("Mail"), 0)->id();
    const QUuid chatID = addMode(u("Chat"), 1)->id();
    reopen();
    const auto mail = modeWithId(mailID);
    const auto chat = modeWithId(chatID);
    // The same stored mode through a reference fetched afresh from a reopened store.
    reopen();
    const auto mailAgain = modeWithId(mailID);
    ASSERT_NE(mail, mailAgain);

    ModeSheetState state;
    QSignalSpy spy(&state, &ModeSheetState::editingModeChanged);
    struct Step {
        const char* name;
        std::shared_ptr<DictationMode> mode;
        int signals;
    };
    const Step steps[] = {
        {"absent again", nullptr, 0},
        {"a mode", mail, 1},
        {"the same object", mail, 0},
        {"the same mode, fetched afresh", mailAgain, 0},
        {"another mode", chat, 1},
        {"absent", nullptr, 1},
        {"absent again", nullptr, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        spy.clear();
        state.setEditingMode(step.mode);
        EXPECT_EQ(spy.size(), step.signals);
        EXPECT_EQ(state.editingMode(), step.mode);
        EXPECT_EQ(state.isOpen(), step.mode != nullptr);
    }
}

TEST_F(ModeSheetStateTest, PreviewingPresetNotifiesOnlyForAnotherTemplate)
{
    ModeSheetState state;
    QSignalSpy spy(&state, &ModeSheetState::previewingPresetChanged);
    struct Step {
        const char* name;
        std::optional<ModePreset> preset;
        int signals;
    };
    const Step steps[] = {
        {"absent again", std::nullopt, 0},
        {"a template", ModePreset::codeReview, 1},
        {"the same template", ModePreset::codeReview, 0},
        {"another template", ModePreset::formalEmail, 1},
        {"absent", std::nullopt, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        spy.clear();
        state.setPreviewingPreset(step.preset);
        EXPECT_EQ(spy.size(), step.signals);
        EXPECT_EQ(state.previewingPreset(), step.preset);
        EXPECT_EQ(state.isOpen(), step.preset.has_value());
        EXPECT_EQ(state.showsPreview(), step.preset.has_value());
    }
}

TEST_F(ModeSheetStateTest, WithBothSetTheEditorIsShown)
{
    const auto mode = addMode(u("Mail"), 0);
    ModeSheetState state;
    EXPECT_FALSE(state.isOpen());

    state.setPreviewingPreset(ModePreset::translateEnglish);
    state.setEditingMode(mode);
    EXPECT_TRUE(state.isOpen());
    EXPECT_TRUE(state.showsEditor());
    EXPECT_FALSE(state.showsPreview());

    // Closing as the sheet does: the editor first, then the preview behind it.
    state.setEditingMode(nullptr);
    EXPECT_TRUE(state.showsPreview());
    state.setPreviewingPreset(std::nullopt);
    EXPECT_FALSE(state.isOpen());
}

} // namespace
