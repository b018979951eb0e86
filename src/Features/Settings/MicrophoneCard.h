#pragma once

#include <QAbstractButton>
#include <QString>

#include <functional>
#include <optional>

class QLabel;

namespace vantu {

class AudioLevelBar;

// One entry of the microphone picker: a check circle, a title over a subtitle (both shown as plain
// text) and, when a level is given, a six-bar level meter at the trailing edge. A selected card is
// tinted and ringed with the accent. A disabled card is greyed and ignores presses. Pressing
// anywhere in the card runs its action.
class MicrophoneCard : public QAbstractButton {
    Q_OBJECT

public:
    struct Values {
        QString title;
        QString subtitle;
        bool isSelected = false;
        bool isDisabled = false;
        std::optional<float> level;
        std::function<void()> action;
    };

    explicit MicrophoneCard(Values values, QWidget* parent = nullptr);
    ~MicrophoneCard() override;

    // Shows other values; the level meter keeps its animation when it stays.
    void setValues(Values values);
    const Values& values() const { return m_values; }
    // The level of the meter; ignored when the card shows none.
    void setLevel(float level);

    QLabel* iconLabel() const { return m_icon; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* subtitleLabel() const { return m_subtitleLabel; }
    // The level meter; null while the card shows none.
    AudioLevelBar* levelBar() const;
    // The symbol drawn: "checkmark.circle.fill" when selected, else "circle".
    QString symbolName() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyLook();

    Values m_values;
    QLabel* m_icon;
    QLabel* m_titleLabel;
    QLabel* m_subtitleLabel;
    AudioLevelBar* m_levelBar;
};

} // namespace vantu
