#pragma once

#include <QString>
#include <QUuid>
#include <optional>

namespace vantu {

// A mode id as it travels and is stored in the marks: 36 characters, upper-case hexadecimal
// digits in groups of 8-4-4-4-12.
inline QString canonicalModeIdText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// A UUID in its 36-character text form (8-4-4-4-12 hexadecimal digits, either case); none for
// any other text (braces, missing hyphens, other characters).
inline std::optional<QUuid> modeIdFromText(const QString& text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (hyphen ? c != u'-' : !hex)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

} // namespace vantu
