#include "Dictation/TextInsertionManager.h"

#include "Foundation/Log.h"
#include "Platform/Accessibility.h"
#include "Platform/Workspace.h"

VANTU_LOGGING_CATEGORY(lcTextInsertionManager, "TextInsertionManager")

namespace vantu::TextInsertionManager {

FocusCheckResult focusedElementIsTextInput()
{
    const auto front = Workspace::shared().frontmostApplication();
    if (!front)
        return FocusCheckResult::noFocusedElement();
    const std::shared_ptr<AccessibleElement> element = Accessibility::shared().focusedElement(front->processID);
    if (!element) {
        qCDebug(lcTextInsertionManager, "No focused UI element — Accessibility may not be supported by this app");
        return FocusCheckResult::noFocusedElement();
    }
    switch (element->role()) {
    case AccessibleRole::textField:
    case AccessibleRole::textArea:
    case AccessibleRole::webArea:
    case AccessibleRole::comboBox:
        return FocusCheckResult::textInput();
    default:
        break;
    }
    if (element->isValueSettable())
        return FocusCheckResult::textInput();
    const QString role = element->roleName().value_or(QStringLiteral("nil"));
    qCDebug(lcTextInsertionManager).noquote() << QStringLiteral("Focused element role=%1 is not a text input").arg(role);
    return FocusCheckResult::notTextInput(role);
}

} // namespace vantu::TextInsertionManager
