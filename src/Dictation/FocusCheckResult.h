#pragma once

#include <QString>

namespace vantu {

// Whether the focused element of the frontmost application takes text.
struct FocusCheckResult {
    enum class Kind {
        textInput,        // the focused element accepts text
        notTextInput,     // it has `role` and is not a text input ("nil" when the role cannot be read)
        noFocusedElement, // no frontmost application, or it reports no focused element
    };

    Kind kind = Kind::noFocusedElement;
    QString role;

    static FocusCheckResult textInput() { return {Kind::textInput, {}}; }
    static FocusCheckResult notTextInput(QString role) { return {Kind::notTextInput, std::move(role)}; }
    static FocusCheckResult noFocusedElement() { return {Kind::noFocusedElement, {}}; }

    friend bool operator==(const FocusCheckResult&, const FocusCheckResult&) = default;
};

} // namespace vantu
