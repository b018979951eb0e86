#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace vantu {

class AuthManager;
class FullWidthOnboardingLayout;
class OnboardingButton;
class OnboardingGrantedView;
class OnboardingLogo;

// The sign-in page of the onboarding. Signed out, it invites the user to sign in on the service's
// web page in the default browser; signed in, it shows the logo, the "done" mark, the account's
// e-mail address and a link to sign in with another account. It follows the sign-in state while it
// is open: a sign-in completed in the browser or a sign-out elsewhere switches the look at once.
// The mark springs in when the user signs in on this page, and stands still when the page was
// created already signed in. The page never moves the flow on by itself.
class LoginStep : public QWidget {
    Q_OBJECT

public:
    // `onLoggedIn` is kept for the flow and never called by the page. The sign-in state is
    // AuthManager::shared().
    explicit LoginStep(std::function<void()> onLoggedIn = {}, QWidget* parent = nullptr);
    ~LoginStep() override;

    bool wasLoggedInOnAppear() const { return m_wasLoggedInOnAppear; }
    // Which look shows: true for the signed-in look.
    bool showsSignedInLook() const;

    // The parts, for tests and screenshots.
    QWidget* signInLook() const { return m_signInLook; }
    QWidget* signedInLook() const { return m_signedInLook; }
    OnboardingButton* signInButton() const { return m_signInButton; }
    OnboardingButton* otherAccountButton() const { return m_otherAccountButton; }
    QLabel* emailLabel() const { return m_emailLabel; }
    OnboardingGrantedView* grantedView() const { return m_grantedView; }
    FullWidthOnboardingLayout* pageLayout() const { return m_layout; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildSignInLook();
    QWidget* buildSignedInLook();
    void refresh();
    void applyLook();

    AuthManager& m_auth;
    std::function<void()> m_onLoggedIn;
    bool m_wasLoggedInOnAppear;
    bool m_showingSignedIn = false;

    FullWidthOnboardingLayout* m_layout = nullptr;
    QWidget* m_signInLook = nullptr;
    QWidget* m_signedInLook = nullptr;
    QVBoxLayout* m_signedInStack = nullptr;
    QList<OnboardingLogo*> m_logos;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_note = nullptr;
    OnboardingButton* m_signInButton = nullptr;
    QPointer<OnboardingGrantedView> m_grantedView;
    QWidget* m_account = nullptr;
    QLabel* m_emailLabel = nullptr;
    OnboardingButton* m_otherAccountButton = nullptr;
};

} // namespace vantu
