#pragma once

#include <QAbstractButton>

namespace vantu {

// An on/off switch: an optional text followed by a rounded track with a round knob, the track
// tinted with the brand accent while on. A click anywhere on it flips it (QAbstractButton's
// checkable behaviour: `clicked(bool)` for the user's flips, `toggled(bool)` for every change).
// Space flips it while it has the focus. Disabled, it is drawn at half strength.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT

public:
    // The platform's three switch sizes: the track's size in pixels.
    enum class Size { mini, small, regular };

    static constexpr int textSpacing = 6;

    explicit ToggleSwitch(const QString& text = QString(), QWidget* parent = nullptr);
    ~ToggleSwitch() override;

    Size switchSize() const { return m_size; }
    void setSwitchSize(Size size);
    // The track's size for a switch size.
    static QSize trackSize(Size size);
    // Where the track is drawn, at the trailing end of the text.
    QRect trackRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void changeEvent(QEvent* event) override;

private:
    Size m_size = Size::mini;
};

} // namespace vantu
