#pragma once

#include "Hotkeys/KeyDef.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace vantu {

// A small picture of a PC keyboard (six rows of 16 key units: the function row, digits, three
// letter rows and the bottom row with Ctrl, Super, Alt, the space bar, Alt, Super, Menu, Ctrl and
// the arrows) on which the keys of a shortcut light up. Keys are 22 per unit and 3 apart; a key of
// w units is 22·w + 3·(w − 1) wide, so a 2-unit key spans two 1-unit keys and the gap between them.
// A key lights when its key code is highlighted; a change fades in or out over 0.12 s (ease-out).
// Colours follow the palette's darkness. It has no actions. Given less room than its natural size
// (sizeHint()), it draws the whole picture shrunk to fit, centred; key frames stay in the natural
// size's coordinates.
class KeyboardDiagramView : public QWidget {
    Q_OBJECT
public:
    static constexpr double keySize = 22;
    static constexpr double keySpacing = 3;
    static constexpr double padding = 12;
    static constexpr int highlightAnimationMilliseconds = 120;

    explicit KeyboardDiagramView(QSet<quint16> highlightedKeyCodes = {}, QWidget* parent = nullptr);
    ~KeyboardDiagramView() override;

    // The rows, top to bottom.
    const QList<QList<KeyDef>>& rows() const { return m_rows; }

    const QSet<quint16>& highlightedKeyCodes() const { return m_highlighted; }
    // Animated while the view is shown, at once otherwise.
    void setHighlightedKeyCodes(const QSet<quint16>& keyCodes);
    // The ids of the keys that are lit (once any animation has ended), top row first.
    QStringList highlightedKeyIDs() const;

    // The frame of the key with this id in the view's coordinates; none for an unknown id.
    std::optional<QRectF> keyFrame(const QString& id) const;
    // The width of a key of `units` key units.
    static double keyWidth(double units);
    // The label's size in pixels: 7.5 for more than two characters, 8.5 for two, 10 otherwise.
    static double labelPixelSize(const QString& label);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The scale the picture is drawn at in the view's current size: 1 where it fits.
    double drawingScale() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double rowWidth(const QList<KeyDef>& row) const;
    double contentWidth() const;
    // How lit the key is, 0 to 1, mid-animation included.
    double highlightAmount(quint16 keyCode) const;

    QList<QList<KeyDef>> m_rows;
    QSet<quint16> m_highlighted;
    // How lit each key that changes was when the running animation began.
    QHash<quint16, double> m_startAmounts;
    double m_progress = 1.0;
    QVariantAnimation* m_animation;
};

} // namespace vantu
