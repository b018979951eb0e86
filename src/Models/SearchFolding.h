#pragma once

#include <QByteArray>
#include <QString>

namespace vantu {

// The folding behind case- and diacritic-insensitive containment: canonical decomposition, the
// non-spacing marks (accents, the kana voicing marks) removed, then Unicode case folding. Two texts
// match insensitively when the folded needle occurs in the folded haystack. The store registers
// `foldUtf8` as the SQL function `vantu_fold(text)` on every connection.
namespace SearchFolding {

QString fold(const QString& text);
// The same over UTF-8; ASCII and CJK ideographs take a fast path that needs no allocation by Qt.
QByteArray foldUtf8(const char* data, int size);

} // namespace SearchFolding
} // namespace vantu
