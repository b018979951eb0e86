#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <qcorotask.h>

class QNetworkAccessManager;

namespace vantu {

class KeychainManager;
class ModelContext;
struct SignInCallback;
class UserDefaults;
class VantuAPIClient;

// The process-wide sign-in state: whether the user is signed in, the cached profile (e-mail, name,
// avatar address) and every operation that changes them. The user signs in on the service's web
// page in the default browser; the page hands a bearer token back through the "vantu" URL scheme.
//
// The token itself is never held here: it lives in the keychain store ("jwt-token") and is loaded
// whenever it is needed. Everything runs on the GUI thread.
//
// A callback is accepted only while a sign-in started by this application is pending (set by
// signIn(), kept in the user defaults with its time so that it survives a restart, valid for
// 15 minutes, cleared by the first accepted callback): no other page or program can sign the user
// into an account of its choosing. The sign-in address carries a random `state` that the service
// echoes in the callback; a callback with a state must carry the pending one. One without (a
// service that does not echo it, or another program that opened a callback address of its own) is
// accepted only once the user confirms it (see setUnverifiedSignInConfirmation); declined, the
// sign-in stays pending for the user's own callback. A callback for another e-mail than the stored
// one resets sync and clears the synced rows before it signs in.
class AuthManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY isAuthenticatedChanged)
public:
    // What the sign-in state uses of the sync manager and the update manager. The application
    // connects them at start-up; absent hooks are skipped.
    struct Neighbours {
        // Starts a sync (push, then pull); the sign-in does not wait for it.
        std::function<void()> sync;
        std::function<void()> resetSyncState;
        // The store's main context; null until the store is open.
        std::function<ModelContext*()> modelContext;
        // Called after every successful profile answer with its "minimumAppVersion".
        std::function<void(std::optional<QString>)> checkForceUpdate;
    };

    static constexpr std::chrono::seconds pendingSignInLifetime{15 * 60};
    static constexpr std::chrono::seconds profileStaleAfter{300};
    static constexpr std::chrono::seconds profileRequestTimeout{60};

    // The single instance over KeychainManager::shared(), unless a test installed another. The
    // application connects the service client's 401 handler to it where it is put together.
    static AuthManager& shared();
    // Installs the object that shared() returns (not owned); nullptr restores the process's own. Tests.
    static void setShared(AuthManager* manager);

    AuthManager(KeychainManager& keychain, UserDefaults& defaults, QObject* parent = nullptr);
    // Profile requests still in flight end at once, changing nothing.
    ~AuthManager() override;

    // The service's base URL (computed anew at every use) and the scheme of sign-in callbacks.
    static QUrl apiBaseURL();
    static QString urlScheme();

    void setNeighbours(Neighbours neighbours) { m_neighbours = std::move(neighbours); }

    // Asks the user whether to finish a sign-in whose callback carries no state. `email` is the
    // account the callback names (none when it names none, or an empty one); the user's answer
    // comes through `answer` (true: sign in), now or later, once. The application shows a dialog;
    // tests answer directly. Without one, such a callback is refused.
    using UnverifiedSignInConfirmation =
        std::function<void(const std::optional<QString>& email, std::function<void(bool accepted)> answer)>;
    void setUnverifiedSignInConfirmation(UnverifiedSignInConfirmation confirmation)
    {
        m_confirmUnverifiedSignIn = std::move(confirmation);
    }

    bool isAuthenticated() const { return m_isAuthenticated; }
    std::optional<QString> userEmail() const { return m_userEmail; }
    std::optional<QString> userName() const { return m_userName; }
    std::optional<QString> userImage() const { return m_userImage; }
    std::optional<QDateTime> profileFetchedAt() const { return m_profileFetchedAt; }

    // Opens the web sign-in page ("login/app?state=…"; to switch accounts "api/auth/clear-session"
    // with next=/api/auth/app-signin?state=…) in the default browser and marks a sign-in as
    // pending. A sign-in still pending keeps its state.
    void signIn(bool switchAccount = false);
    // Checks a "vantu://auth/callback?token=…&email=…&state=…" address (as received, not
    // normalised) and signs in. The caller has matched the scheme.
    void handleCallback(const QString& address);
    void restoreSession();
    void refreshProfile();
    void refreshProfileIfStale();
    void signOut();

    // The profile request ("api/v1/me"); applies its answer when the token is still the stored one.
    QCoro::Task<void> fetchProfile(QString token);
    void claimOrphanedRecords();
    void clearLocalSyncedData();
    void updateCrashReporterUser();

    // For tests and the application: the profile fetches started so far and still running.
    int profileFetchesInFlight() const { return m_fetchesInFlight; }

Q_SIGNALS:
    void isAuthenticatedChanged();
    void userEmailChanged();
    void userNameChanged();
    void userImageChanged();
    void profileFetchedAtChanged();

private:
    void setAuthenticated(bool value);
    void setUserEmail(std::optional<QString> value);
    void setUserName(std::optional<QString> value);
    void setUserImage(std::optional<QString> value);
    void setProfileFetchedAt(std::optional<QDateTime> value);
    // The pending sign-in's state (empty for one started without), none when no sign-in is
    // pending; an expired one is cleared.
    std::optional<QString> pendingSignInState();
    void clearPendingSignIn();
    // Stores the callback's token and e-mail and signs in; the checks have passed.
    void completeSignIn(const SignInCallback& callback);
    void startProfileFetch(const QString& token, bool syncAfterwards);
    std::optional<QString> storedToken() const;

    KeychainManager& m_keychain;
    UserDefaults& m_defaults;
    QNetworkAccessManager* m_network;
    Neighbours m_neighbours;
    UnverifiedSignInConfirmation m_confirmUnverifiedSignIn;
    // A callback without a state waits for the user's answer.
    bool m_confirmationOpen = false;
    bool m_isAuthenticated = false;
    std::optional<QString> m_userEmail;
    std::optional<QString> m_userName;
    std::optional<QString> m_userImage;
    std::optional<QDateTime> m_profileFetchedAt;
    int m_fetchesInFlight = 0;
};

// The parts of a sign-in callback address, split without normalising it (the host keeps its case).
struct SignInCallback {
    QString token;
    std::optional<QString> email;
    // Present when the address has a "state" item (empty when it has no value).
    std::optional<QString> state;
};
// The callback's token, e-mail and state, or none when the address is not a valid callback: host
// exactly "auth", path exactly "/callback", a query whose first "token" item has a non-empty value
// made only of a bearer token's characters. Values are percent-decoded; a "+" stays a "+".
std::optional<SignInCallback> parseSignInCallback(const QString& address);
// The address without its query and fragment, cut to `limit` characters: what may be logged.
QString callbackAddressForLog(const QString& address, int limit = -1);

} // namespace vantu
