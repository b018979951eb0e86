#pragma once

#include <QString>

// Counting text the way the user sees it: in grapheme clusters ("characters"), so that an emoji
// with a skin tone, a flag or a letter with a combining accent counts once.
namespace vantu::Graphemes {

qsizetype count(const QString& text);

// The first `length` grapheme clusters of `text` (all of it when shorter).
QString prefix(const QString& text, qsizetype length);

} // namespace vantu::Graphemes
