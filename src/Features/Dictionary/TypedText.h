#pragma once

#include <QString>

namespace vantu {

// Text the user typed for a word or a category name.
class TypedText {
public:
    // Without tabs and Unicode space separators (the no-break and the ideographic space included)
    // at either end. Line breaks are content and stay.
    static QString trimmed(const QString& text);

    TypedText() = delete;
};

} // namespace vantu
