#include "CapturedLog.h"
#include "Dictation/TextInsertionManager.h"
#include "Platform/Fake/FakeAccessibility.h"
#include "Platform/Fake/FakeWorkspace.h"

#include <gtest/gtest.h>

using namespace vantu;

namespace {

TEST(TextInsertionManagerTest, classifiesTheFocusedElement)
{
    FakeWorkspace workspace;
    FakeAccessibility accessibility;
    Workspace::setShared(&workspace);
    Accessibility::setShared(&accessibility);
    const RunningApplication app{700, QStringLiteral("org.example.App"), {}};
    workspace.setFrontmost(app);

    struct Case {
        const char* name;
        AccessibleRole role;
        std::optional<QString> roleName;
        bool settable;
        FocusCheckResult expected;
    };
    const QList<Case> cases = {
        {"single-line text", AccessibleRole::textField, QStringLiteral("entry"), false, FocusCheckResult::textInput()},
        {"multi-line text", AccessibleRole::textArea, QStringLiteral("text"), false, FocusCheckResult::textInput()},
        {"web document", AccessibleRole::webArea, QStringLiteral("document web"), false, FocusCheckResult::textInput()},
        {"combo box", AccessibleRole::comboBox, QStringLiteral("combo box"), false, FocusCheckResult::textInput()},
        {"editable other", AccessibleRole::other, QStringLiteral("terminal"), true, FocusCheckResult::textInput()},
        {"button", AccessibleRole::other, QStringLiteral("push button"), false,
         FocusCheckResult::notTextInput(QStringLiteral("push button"))},
        {"unreadable role", AccessibleRole::unknown, std::nullopt, false,
         FocusCheckResult::notTextInput(QStringLiteral("nil"))},
    };
    for (const Case& c : cases) {
        auto element = std::make_shared<FakeAccessibleElement>(c.role, c.roleName);
        element->setSettable(c.settable);
        accessibility.setFocusedElement(app.processID, element);
        EXPECT_EQ(TextInsertionManager::focusedElementIsTextInput(), c.expected) << c.name;
    }

    test::CapturedLog log;
    accessibility.setFocusedElement(app.processID, std::make_shared<FakeAccessibleElement>(AccessibleRole::other, QStringLiteral("push button")));
    TextInsertionManager::focusedElementIsTextInput();
    EXPECT_TRUE(log.contains(QStringLiteral("TextInsertionManager"), QtDebugMsg,
                             QStringLiteral("Focused element role=push button is not a text input")));

    accessibility.setFocusedElement(app.processID, nullptr);
    EXPECT_EQ(TextInsertionManager::focusedElementIsTextInput(), FocusCheckResult::noFocusedElement());
    EXPECT_TRUE(log.contains(QStringLiteral("TextInsertionManager"), QtDebugMsg,
                             QStringLiteral("No focused UI element — Accessibility may not be supported by this app")));

    workspace.setFrontmost(std::nullopt);
    EXPECT_EQ(TextInsertionManager::focusedElementIsTextInput(), FocusCheckResult::noFocusedElement());

    Workspace::setShared(nullptr);
    Accessibility::setShared(nullptr);
}

} // namespace
