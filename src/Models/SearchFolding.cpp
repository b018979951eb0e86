#include "Models/SearchFolding.h"

namespace vantu::SearchFolding {

QString fold(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString stripped;
    stripped.reserve(decomposed.size());
    for (int i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed.at(i);
        if (c.isHighSurrogate() && i + 1 < decomposed.size() && decomposed.at(i + 1).isLowSurrogate()) {
            const char32_t ucs4 = QChar::surrogateToUcs4(c, decomposed.at(i + 1));
            if (QChar::category(ucs4) != QChar::Mark_NonSpacing) {
                stripped.append(c);
                stripped.append(decomposed.at(i + 1));
            }
            ++i;
            continue;
        }
        if (c.category() != QChar::Mark_NonSpacing)
            stripped.append(c);
    }
    return stripped.toCaseFolded();
}

QByteArray foldUtf8(const char* data, int size)
{
    // Fast path: ASCII (lower-cased) and the CJK ideograph and punctuation blocks, which neither
    // decompose nor change case. Anything else goes through fold().
    QByteArray out;
    out.resize(size);
    auto* bytes = reinterpret_cast<const unsigned char*>(data);
    char* target = out.data();
    int i = 0;
    while (i < size) {
        const unsigned char b = bytes[i];
        if (b < 0x80) {
            target[i] = (b >= 'A' && b <= 'Z') ? char(b + 32) : char(b);
            ++i;
            continue;
        }
        if ((b & 0xF0) == 0xE0 && i + 2 < size) {
            const char32_t cp = (char32_t(b & 0x0F) << 12) | (char32_t(bytes[i + 1] & 0x3F) << 6)
                | char32_t(bytes[i + 2] & 0x3F);
            const bool fast = (cp >= 0x3000 && cp <= 0x303F) || (cp >= 0x3400 && cp <= 0x4DBF)
                || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xFF01 && cp <= 0xFF20);
            if (fast && (bytes[i + 1] & 0xC0) == 0x80 && (bytes[i + 2] & 0xC0) == 0x80) {
                target[i] = char(bytes[i]);
                target[i + 1] = char(bytes[i + 1]);
                target[i + 2] = char(bytes[i + 2]);
                i += 3;
                continue;
            }
        }
        return fold(QString::fromUtf8(data, size)).toUtf8();
    }
    return out;
}

} // namespace vantu::SearchFolding
