#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace vantu {

class UserDefaults;

// What the onboarding window holds until the first-run flow has its own view: the logo and one
// button that finishes onboarding as the flow does at its end ("onboardingCompleted" set,
// "onboardingDidComplete" posted, then `onComplete`).
class OnboardingPlaceholderPage : public QWidget {
    Q_OBJECT
public:
    OnboardingPlaceholderPage(UserDefaults& defaults, std::function<void()> onComplete, QWidget* parent = nullptr);

    QPushButton* startButton() const { return m_start; }
    void retranslate();

private:
    void complete();

    UserDefaults& m_defaults;
    std::function<void()> m_onComplete;
    QLabel* m_logo;
    QPushButton* m_start;
};

} // namespace vantu
