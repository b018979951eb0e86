#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

class QVariantAnimation;

namespace vantu {

// The common part of the small chips above the recording capsule (microphone, mode): a row of
// glyphs and plain texts, 4 px apart, padded 10 px left and right and 3 px above and below, on a
// dark capsule. A chip fades in and out (ease-out, 0.6 s) when it is shown or hidden, and ignores
// the pointer while hidden.
class IndicatorChip : public QWidget {
    Q_OBJECT
public:
    static constexpr int fadeMilliseconds = 600;

    explicit IndicatorChip(QWidget* parent);
    ~IndicatorChip() override;

    bool chipVisible() const { return m_visible; }
    // Fades to opacity 1 or 0; `animated` false jumps there (a chip that has just come into being).
    void setChipVisible(bool visible, bool animated = true);
    double presentedOpacity() const { return m_opacity; }
    bool isFading() const;

    QSize sizeHint() const override;

protected:
    struct Item {
        enum class Kind { glyph, text };
        Kind kind = Kind::text;
        QString content;       // a symbol name or a plain text
        int pixelSize = 11;    // the font size the item is set in
        QFont::Weight weight = QFont::Normal;
        QColor color;          // invalid: the row's colour, white at 0.7
        int frame = 0;         // glyphs: the square they are centred in (0: their own size)
    };

    void setItems(QList<Item> items);
    // Where item `index` lies in the chip.
    QRectF itemRect(int index) const;
    int itemCount() const { return static_cast<int>(m_items.size()); }

    virtual QColor fillColor() const;
    // The chip has just been hidden: forget any hover.
    virtual void resetHover() {}

    void paintEvent(QPaintEvent* event) override;

private:
    QFont itemFont(const Item& item) const;
    QSizeF itemSize(const Item& item) const;
    int contentHeight() const;

    QList<Item> m_items;
    bool m_visible = true;
    double m_opacity = 1.0;
    QVariantAnimation* m_fade;
};

} // namespace vantu
