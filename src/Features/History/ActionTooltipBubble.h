#pragma once

#include <QString>
#include <QWidget>

namespace vantu {

// The dark tooltip bubble of an action button: its text on a black capsule, in a small frameless
// tooltip window of its own, so that no card or scroll area clips it. The window is cut to the
// capsule with a mask, which needs no compositing manager. `presence` (0…1) scales the capsule from
// 0.8 about its centre and fades it.
class ActionTooltipBubble : public QWidget {
    Q_OBJECT
public:
    static constexpr int fontPixelSize = 10;
    static constexpr int horizontalPadding = 6;
    static constexpr int verticalPadding = 2;

    explicit ActionTooltipBubble(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    double presence() const { return m_presence; }
    void setPresence(double presence);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QFont bubbleFont() const;
    QRectF capsuleRect() const;
    void updateMask();

    QString m_text;
    double m_presence = 1;
};

} // namespace vantu
