#pragma once

#include <QLabel>

namespace vantu {

// A one-line label of plain text (never read as rich text: names come from users and other
// machines) that cuts its text at the end with an ellipsis when it gets less room than it asks for.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    QString fullText() const { return m_fullText; }
    void setFullText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Whether the label takes left clicks (and reports them through clicked); off by default, so
    // that an inert label leaves the mouse to what lies below.
    void setClickable(bool clickable);
    bool isClickable() const { return m_clickable; }

Q_SIGNALS:
    // A left click (press and release on the label).
    void clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updateElision();

    QString m_fullText;
    bool m_clickable = false;
    bool m_pressed = false;
};

} // namespace vantu
