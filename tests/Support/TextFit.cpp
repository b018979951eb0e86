#include "Support/TextFit.h"

#include <QFontMetrics>
#include <QLabel>

namespace vantu::test {

namespace {

bool labelTextFits(const QLabel& label)
{
    const QRect room = label.contentsRect();
    if (label.wordWrap())
        return label.heightForWidth(label.width()) <= label.height();
    const QFontMetrics metrics(label.font());
    for (const QString& line : label.text().split(u'\n')) {
        if (metrics.horizontalAdvance(line) > room.width())
            return false;
    }
    return metrics.height() * (label.text().count(u'\n') + 1) <= room.height() + 1;
}

} // namespace

QStringList textsThatDoNotFit(QWidget& root)
{
    QList<QLabel*> labels = root.findChildren<QLabel*>();
    if (auto* self = qobject_cast<QLabel*>(&root))
        labels.prepend(self);
    QStringList clipped;
    for (const QLabel* label : std::as_const(labels)) {
        if (label->text().isEmpty() || (label != &root && !label->isVisibleTo(&root)))
            continue;
        if (!labelTextFits(*label) || label->text().contains(QChar(0x2026)))
            clipped << label->text();
    }
    return clipped;
}

} // namespace vantu::test
