#pragma once

#include <QWidget>

class QLabel;

namespace vantu {

// Stands in for a screen or an overlay of the main window whose own view is not there yet: the
// screen's title, centred. As an overlay it covers everything below it with the window's colour and
// keeps the mouse from reaching it.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    enum class Kind { screen, overlay };

    // `titleKey` is an interface text's key, looked up again on retranslate().
    PlaceholderPage(QString titleKey, Kind kind = Kind::screen, QWidget* parent = nullptr);

    QString title() const;
    Kind kind() const { return m_kind; }
    void retranslate();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QString m_titleKey;
    Kind m_kind;
    QLabel* m_title;
};

} // namespace vantu
