#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace vantu {

// The divider between the dictionary's sidebar and its word grid: a 1-pixel line in the layout,
// and over it, centred, an 8-pixel grip (a transparent sibling that follows the line) that shows
// the split cursor while hovered (through the override-cursor stack) and reports drags. GUI thread.
class SidebarResizeHandle : public QWidget {
    Q_OBJECT
public:
    static constexpr int gripWidth = 8;

    explicit SidebarResizeHandle(QWidget* parent);
    ~SidebarResizeHandle() override;

    // Called at every move of a drag with the pointer's horizontal travel since the press.
    void setOnDrag(std::function<void(double translation)> onDrag) { m_onDrag = std::move(onDrag); }
    // Called at the press that starts a drag.
    void setOnDragStart(std::function<void()> onDragStart) { m_onDragStart = std::move(onDragStart); }

    QWidget* grip() const { return m_grip; }
    bool pushesCursor() const { return m_pushedCursor; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeGrip();
    void setCursorPushed(bool pushed);

    QPointer<QWidget> m_grip;
    std::function<void(double)> m_onDrag;
    std::function<void()> m_onDragStart;
    std::optional<double> m_pressX;
    bool m_dragging = false;
    bool m_pushedCursor = false;
};

} // namespace vantu
