#include "Features/History/CardTextView.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>


namespace vantu {

CardTextView::CardTextView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CardTextView::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void CardTextView::setMaximumLines(int lines)
{
    if (lines == m_maximumLines)
        return;
    m_maximumLines = lines;
    updateGeometry();
    update();
}

CardTextView::Layout CardTextView::layoutAt(int width) const
{
    Layout result;
    const QFontMetrics metrics(font());
    width = std::max(width, 1);
    // Hard line breaks start new paragraphs; each paragraph wraps at word boundaries where it can.
    const QStringList paragraphs = m_text.split(QLatin1Char('\n'));
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        QTextLayout layout(paragraphs[p], font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            if (m_maximumLines > 0 && result.lines.size() == m_maximumLines) {
                result.truncated = true;
                break;
            }
            result.lines.append(paragraphs[p].mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        if (paragraphs[p].isEmpty() && !(m_maximumLines > 0 && result.lines.size() == m_maximumLines))
            result.lines.append(QString());
        if (result.truncated)
            break;
        if (m_maximumLines > 0 && result.lines.size() == m_maximumLines && p + 1 < paragraphs.size()) {
            result.truncated = true;
            break;
        }
    }
    if (m_text.isEmpty())
        result.lines = {QString()};
    if (result.truncated && !result.lines.isEmpty()) {
        // The last line shows as much as fits before the ellipsis.
        const QString candidate = result.lines.last() + QStringLiteral("…");
        result.lines.last() = metrics.horizontalAdvance(candidate) <= width
                                  ? candidate
                                  : metrics.elidedText(candidate, Qt::ElideRight, width);
    }
    return result;
}

int CardTextView::lineCount(int width) const
{
    return int(layoutAt(width).lines.size());
}

bool CardTextView::isTruncated(int width) const
{
    return layoutAt(width).truncated;
}

int CardTextView::heightForWidth(int width) const
{
    return int(layoutAt(width).lines.size()) * QFontMetrics(font()).lineSpacing();
}

QSize CardTextView::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : 400;
    return {width, heightForWidth(width)};
}

QSize CardTextView::minimumSizeHint() const
{
    return {0, QFontMetrics(font()).lineSpacing()};
}

void CardTextView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    const QFontMetrics metrics(font());
    int y = metrics.ascent();
    for (const QString& line : layoutAt(width()).lines) {
        painter.drawText(0, y, line);
        y += metrics.lineSpacing();
    }
}

void CardTextView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace vantu
