#include "Features/Dictionary/TypedText.h"

namespace vantu {

namespace {

bool isPadding(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

QString TypedText::trimmed(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isPadding(text.at(start)))
        ++start;
    while (end > start && isPadding(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace vantu
