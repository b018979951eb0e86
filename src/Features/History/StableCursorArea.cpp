#include "Features/History/StableCursorArea.h"

#include <QMouseEvent>

#include <algorithm>

namespace vantu {

StableCursorArea::CursorView::CursorView(const QCursor& cursor, QWidget* parent)
    : QWidget(parent)
    , m_cursor(cursor)
{
    // Transparent: no background, nothing painted; the bars below show through.
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(m_cursor);
    setGeometry(0, 0, 0, 0);
}

double StableCursorArea::CursorView::fractionAt(double x) const
{
    // Pixel columns 0 … width − 1 span the whole range, so the last column reaches the end.
    const int span = width() - 1;
    if (span <= 0)
        return 0;
    return std::clamp(x / span, 0.0, 1.0);
}

void StableCursorArea::CursorView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    report(event->position().x());
}

void StableCursorArea::CursorView::mouseMoveEvent(QMouseEvent* event)
{
    // The press grabbed the pointer, so movements beyond the edges arrive here too.
    if (event->buttons() & Qt::LeftButton)
        report(event->position().x());
}

void StableCursorArea::CursorView::report(double x)
{
    if (m_onDrag)
        m_onDrag(fractionAt(x));
}

StableCursorArea::CursorView* StableCursorArea::make(const QCursor& cursor, QWidget* parent)
{
    return new CursorView(cursor, parent);
}

} // namespace vantu
