#pragma once

#include <QWidget>

namespace vantu {

// A block of content in the card look: 16 pixels of padding on every side, stretched to the full
// width it is given with the content at the leading edge, on a rounded (radius 12) background of the
// quaternary fill at half opacity. The content is reparented into the card.
class SectionCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int padding = 16;
    static constexpr int cornerRadius = 12;

    explicit SectionCard(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    // The card's fill in `palette`.
    static QColor fillColor(const QPalette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_content;
};

} // namespace vantu
