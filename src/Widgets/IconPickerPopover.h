#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace vantu {

class IconPickerCell;

// The icon picker's popup: the fixed icon list in a grid of six 32-pixel columns. It closes on a
// pick and, as every popup does, on a press outside it; `closed` reports either.
class IconPickerPopover : public QWidget {
    Q_OBJECT

public:
    // `anchor` is the button that opened it.
    IconPickerPopover(const QString& currentIcon, QWidget* anchor);

    // Shows the popup beside `anchor`, on the side away from `arrowEdge` (an arrow on the top edge
    // points up at the anchor, so the popup lies below it), kept on the anchor's screen.
    void popup(Qt::Edge arrowEdge);

    const QList<IconPickerCell*>& cells() const { return m_cells; }

Q_SIGNALS:
    void picked(const QString& name);
    void closed();

protected:
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_anchor;
    QList<IconPickerCell*> m_cells;
};

} // namespace vantu
