#pragma once

#include <QColor>
#include <QObject>
#include <QStringList>

#include <functional>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDropEvent;
class QMimeData;
class QPainter;
class QPainterPath;
class QSequentialAnimationGroup;
class QVariantAnimation;

namespace vantu {

// What a category row or tab does while words are dragged onto it: the accent highlight while a
// drag that carries text is over it, and the accent flash after a drop. The owner forwards its drag
// events and paints through paint(); `changed` asks it to repaint. A target without a drop action
// refuses every drag and never highlights or flashes. GUI thread.
class DropTargetFeedback : public QObject {
    Q_OBJECT
public:
    static constexpr double targetedFillOpacity = 0.15;
    static constexpr double targetedBorderOpacity = 0.6;
    static constexpr double targetedBorderWidth = 1.5;
    static constexpr double flashPeak = 0.3;

    explicit DropTargetFeedback(QWidget* owner);
    ~DropTargetFeedback() override;

    // The drop action; absent: every drop is refused.
    void setOnDrop(std::function<void(const QStringList&)> action);
    bool hasDropAction() const { return bool(m_onDrop); }

    // The strings a drag carries: its plain text as one string, none when the text is empty.
    static QStringList droppedStrings(const QMimeData* data);

    void dragEnter(QDragEnterEvent* event);
    void dragLeave(QDragLeaveEvent* event);
    // Calls the drop action with the dropped strings and flashes, whether or not they are empty;
    // the drop is accepted only when they are not.
    void drop(QDropEvent* event);

    bool isTargeted() const { return m_isTargeted; }
    // 0 … 1: how far the highlight has come in (animated over 0.15 s).
    double targetedAmount() const { return m_targetedAmount; }
    double flashOpacity() const { return m_flashOpacity; }
    bool isFlashing() const;

    // The background of `shape`: `restingFill` (the owner's fill when no drag is over it) giving
    // way to the accent fill as the highlight comes in, the flash over it, and the accent border.
    void paint(QPainter& painter, const QPainterPath& shape, const QColor& restingFill) const;

Q_SIGNALS:
    void changed();

private:
    void setTargeted(bool targeted);

    std::function<void(const QStringList&)> m_onDrop;
    bool m_isTargeted = false;
    double m_targetedAmount = 0;
    double m_flashOpacity = 0;
    QVariantAnimation* m_targetAnimation;
    QSequentialAnimationGroup* m_flash;
};

} // namespace vantu
