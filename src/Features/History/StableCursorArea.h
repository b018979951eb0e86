#pragma once

#include <QCursor>
#include <QWidget>

#include <functional>

namespace vantu {

// A transparent area that shows one cursor over the whole of itself and carries a press-and-drag
// gesture. The cursor is chosen when the area is made and never changes afterwards, whatever the
// views below it do.
class StableCursorArea {
public:
    // The widget of the area: draws nothing, takes every press inside its rectangle, and reports
    // the pointer's horizontal place as a fraction of its width (0 at the left edge, 1 at the right
    // one, limited to 0…1) on the press and on every movement while the button is held, also when
    // the pointer has left the area. Nothing is reported when the button is released.
    class CursorView : public QWidget {
    public:
        CursorView(const QCursor& cursor, QWidget* parent = nullptr);

        const QCursor& stableCursor() const { return m_cursor; }
        void setOnDrag(std::function<void(double fraction)> onDrag) { m_onDrag = std::move(onDrag); }

        // The fraction of the width at `x` (in the area's coordinates), limited to 0…1. The first and
        // the last pixel column of the area are its edges.
        double fractionAt(double x) const;

    protected:
        void mousePressEvent(QMouseEvent* event) override;
        void mouseMoveEvent(QMouseEvent* event) override;

    private:
        void report(double x);

        const QCursor m_cursor;
        std::function<void(double)> m_onDrag;
    };

    // The area over `parent` with `cursor`, at a zero size until the parent places it.
    static CursorView* make(const QCursor& cursor, QWidget* parent);
};

} // namespace vantu
