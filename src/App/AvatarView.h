#pragma once

#include <QPointer>
#include <QWidget>

namespace vantu {

class AvatarLoader;

// The user's round avatar in a square of `side` pixels (28 in the sidebar row, 36 in the profile
// popover): the loaded picture filling the circle, else the avatar letter in the brand accent on
// its light tint. While a picture loads or after it failed, the 28-pixel letter circle shows,
// centred in a larger square.
class AvatarView : public QWidget {
    Q_OBJECT
public:
    AvatarView(int side, AvatarLoader* loader, QWidget* parent = nullptr);

    int side() const { return m_side; }
    QString letter() const { return m_letter; }
    void setLetter(const QString& letter);

    // True while the loaded picture is drawn.
    bool showsPicture() const;
    // The diameter of the letter circle drawn now (0 while the picture is drawn).
    int letterCircleSide() const;

    QSize sizeHint() const override { return {m_side, m_side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_side;
    QPointer<AvatarLoader> m_loader;
    QString m_letter;
};

} // namespace vantu
