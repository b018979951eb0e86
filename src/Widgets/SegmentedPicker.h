#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QVariantAnimation;

namespace vantu {

// A small segmented control that chooses one of a few string values: the options side by side in a
// rounded, lightly tinted track, the chosen one filled with the brand accent, thin dividers between
// neighbours that vanish next to the chosen one. It never stretches beyond its own size.
//
// `selection` is the binding: the owner sets it and listens to selectionChanged, which a click
// fires. The picker never checks that the selection is one of the values.
class SegmentedPicker : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString selection READ selection WRITE setSelection NOTIFY selectionChanged)

public:
    struct Option {
        QString value;
        // A localisation key (the Traditional Chinese text), looked up when drawn.
        QString label;
    };

    explicit SegmentedPicker(QList<Option> options, QWidget* parent = nullptr);
    ~SegmentedPicker() override;

    QString selection() const { return m_selection; }
    // Shows the new value at once (a change from outside is not animated).
    void setSelection(const QString& selection);
    const QList<Option>& options() const { return m_options; }

    // The position of the first option whose value equals the selection, -1 when none does.
    int chosenPosition() const;
    // The opacity of the divider after each option but the last: 0 when it touches the chosen
    // segment, 0.3 otherwise.
    QList<double> dividerOpacities() const;
    // The rectangle of the segment at `position`, in the picker's coordinates.
    QRect segmentRect(int position) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void selectionChanged(const QString& selection);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont labelFont(bool chosen) const;
    QList<int> segmentWidths() const;
    int positionAt(QPoint point) const;
    // How much of the chosen look the segment at `position` shows, 0 to 1, mid-animation included.
    double chosenAmount(int position) const;
    double dividerOpacity(int index, double animatedChosen) const;

    QList<Option> m_options;
    QString m_selection;
    // The chosen position before the running animation; the animation's value is the progress.
    int m_previousPosition = -1;
    double m_progress = 1.0;
    int m_pressedPosition = -1;
    QVariantAnimation* m_animation;
};

} // namespace vantu
