#pragma once

#include <QString>
#include <QWidget>

namespace vantu {

// One key of a shortcut drawn as a key cap: the label verbatim on one line (never elided or
// wrapped: the cap grows with it) in a softly filled and outlined rounded rectangle. The cap is at
// least 26 × 24 around its label, plus 6 on each side; it follows light and dark only through the
// palette's text colour.
class KeycapView : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumContentWidth = 26;
    static constexpr int minimumContentHeight = 24;
    static constexpr int horizontalPadding = 6;

    explicit KeycapView(QString label, QWidget* parent = nullptr);

    const QString& label() const { return m_label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont labelFont() const;

    QString m_label;
};

} // namespace vantu
