#pragma once

#include <QList>
#include <chrono>
#include <QString>
#include <QWidget>

class QLabel;

namespace vantu {

class FeatureRow;
class FullWidthOnboardingLayout;
class OnboardingLogo;
class Timer;

// The first onboarding page: the logo, the slogan typed out one character (grapheme cluster) every
// 60 ms, and three selling points, in the single centred column, held a little above the middle.
// The typing starts from an empty line every time the page comes on screen and stops when it
// leaves. It has no controls: the flow's own button moves on.
class WelcomeStep : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString displayedText READ displayedText NOTIFY displayedTextChanged)

public:
    static constexpr std::chrono::milliseconds typingInterval{60};
    static constexpr int sloganLineHeight = 20;

    // The slogan is the localised text of the interface language chosen now.
    explicit WelcomeStep(QWidget* parent = nullptr);
    // A page typing `slogan` instead.
    explicit WelcomeStep(const QString& slogan, QWidget* parent = nullptr);
    ~WelcomeStep() override;

    QString fullSlogan() const { return m_fullSlogan; }
    // The part of the slogan typed so far.
    QString displayedText() const { return m_displayedText; }
    bool isTyping() const;

    QLabel* sloganLabel() const { return m_sloganLabel; }
    OnboardingLogo* logo() const { return m_logo; }
    QList<FeatureRow*> featureRows() const { return m_rows; }
    FullWidthOnboardingLayout* pageLayout() const { return m_layout; }

Q_SIGNALS:
    void displayedTextChanged(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setDisplayedText(const QString& text);
    void typeNextCharacter();
    void applyLook();

    QString m_fullSlogan;
    QString m_displayedText;
    // Where each character of the slogan ends.
    QList<qsizetype> m_characterEnds;
    qsizetype m_typed = 0;
    Timer* m_typewriter = nullptr;

    FullWidthOnboardingLayout* m_layout;
    OnboardingLogo* m_logo;
    QLabel* m_sloganLabel;
    QList<FeatureRow*> m_rows;
};

} // namespace vantu
