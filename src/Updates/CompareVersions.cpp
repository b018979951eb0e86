#include "Updates/CompareVersions.h"

#include <QList>

namespace vantu {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Two runs of ASCII digits by value, without converting them (they may be longer than any integer).
std::weak_ordering compareDigitRuns(QStringView lhs, QStringView rhs)
{
    auto trimmed = [](QStringView run) {
        qsizetype zeros = 0;
        while (zeros < run.size() && run[zeros] == QLatin1Char('0'))
            ++zeros;
        return run.mid(zeros);
    };
    const QStringView a = trimmed(lhs);
    const QStringView b = trimmed(rhs);
    if (a.size() != b.size())
        return a.size() <=> b.size();
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return a[i].unicode() <=> b[i].unicode();
    }
    return std::weak_ordering::equivalent;
}

QStringView digitRun(QStringView text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    return text.mid(from, end - from);
}

std::weak_ordering compareComponents(QStringView lhs, QStringView rhs)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < lhs.size() && j < rhs.size()) {
        if (isDigit(lhs[i]) && isDigit(rhs[j])) {
            const QStringView a = digitRun(lhs, i);
            const QStringView b = digitRun(rhs, j);
            if (const auto order = compareDigitRuns(a, b); order != 0)
                return order;
            i += a.size();
            j += b.size();
            continue;
        }
        if (lhs[i] != rhs[j])
            return lhs[i].unicode() <=> rhs[j].unicode();
        ++i;
        ++j;
    }
    return (lhs.size() - i) <=> (rhs.size() - j);
}

} // namespace

std::weak_ordering compareVersions(QStringView lhs, QStringView rhs)
{
    const QList<QStringView> a = lhs.split(QLatin1Char('.'));
    const QList<QStringView> b = rhs.split(QLatin1Char('.'));
    const QStringView zero = u"0";
    for (qsizetype k = 0; k < std::max(a.size(), b.size()); ++k) {
        QStringView x = k < a.size() ? a[k] : zero;
        QStringView y = k < b.size() ? b[k] : zero;
        if (x.isEmpty())
            x = zero;
        if (y.isEmpty())
            y = zero;
        if (const auto order = compareComponents(x, y); order != 0)
            return order;
    }
    return std::weak_ordering::equivalent;
}

} // namespace vantu
