#pragma once

#include <QEasingCurve>
#include <QList>
#include <QPainterPath>
#include <QRect>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace vantu {

class Timer;

// A frameless window that floats above every other window, on every workspace, and never takes
// the focus from the application the user works in, while its buttons still take clicks: an
// override-redirect X11 window that the window manager leaves alone.
//
// With a compositing manager it is translucent (an alpha channel) and its slides fade its opacity.
// Without one, opacity and alpha show as black, so the window is cut to its shape (setShape) and
// its slides only move it; whoever hides it unmaps it rather than fading it to nothing. Which of the
// two applies is read again at each prepareToShow().
//
// Slides run on Foundation's clock, so tests move them forward without waiting.
class FloatingWindow : public QWidget {
    Q_OBJECT
public:
    explicit FloatingWindow(QWidget* parent = nullptr);
    ~FloatingWindow() override;

    // Reads whether a compositing manager runs and sets up the window for it: an alpha channel
    // and fades with one, the shape's mask without one. Call it before each show.
    void prepareToShow();
    // True while the window is set up for a compositing manager.
    bool isTranslucent() const { return m_translucent; }

    // The outline of what the window draws, in its own coordinates; outside it the window is cut
    // away when no compositing manager runs. An empty path: the whole rectangle.
    void setShape(const QPainterPath& shape);

    // The window's opacity, honoured only while translucent (otherwise the window stays opaque).
    void setOpacity(qreal opacity);
    qreal opacity() const { return m_opacity; }

    // Moves the window from where it is to `frame` and its opacity to `opacity` over `duration`
    // along `curve`, then calls `completion`. A slide started while another runs takes over from
    // where that one got to; the completions of both run, in order, when the new slide ends.
    void slide(const QRect& frame, qreal opacity, std::chrono::milliseconds duration, const QEasingCurve& curve,
               std::function<void()> completion = {});
    // Ends a running slide where it is and runs its completions now.
    void stopSlide();
    bool isSliding() const;

    // The cubic timing curve through (0, 0), the two control points and (1, 1).
    static QEasingCurve timingCurve(QPointF control1, QPointF control2);

    // Tests: decides whether a compositing manager counts as running (none: ask the desktop).
    static void setCompositingOverride(std::optional<bool> active);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setTranslucent(bool translucent);
    void applyShape();
    void advanceSlide();
    void finishSlide();

    bool m_translucent = false;
    qreal m_opacity = 1.0;
    QPainterPath m_shape;

    struct Slide {
        QRect fromFrame;
        QRect toFrame;
        qreal fromOpacity = 1.0;
        qreal toOpacity = 1.0;
        qint64 startMs = 0;
        qint64 durationMs = 0;
        QEasingCurve curve;
    };
    Slide m_slide;
    Timer* m_frameTimer = nullptr;
    QList<std::function<void()>> m_completions;
};

} // namespace vantu
