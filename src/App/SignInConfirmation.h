#pragma once

#include <QString>
#include <functional>
#include <optional>

class QMessageBox;

namespace vantu {

// The question the user answers before a sign-in callback without a state is accepted: nothing
// else tells the user's own callback from one that another program opened to sign the user into
// its account. It names the account when the callback does; Cancel is the default.
class SignInConfirmation {
public:
    // "Sign in to Vantu as <email>?", or, without an e-mail, "Finish signing in to Vantu? Only
    // continue if you just signed in in your browser.", in the interface language.
    static QString question(const std::optional<QString>& email);

    // Shows the question in a dialog of its own (modal to nothing: the application keeps running)
    // and calls `answer` once, with true only when the user chose to sign in. The dialog deletes
    // itself when it closes.
    static QMessageBox* ask(const std::optional<QString>& email, std::function<void(bool)> answer);

    // The e-mail as the question shows it: characters that could reshape the text (line breaks,
    // direction marks, other control and format characters) become U+FFFD, and more than 254
    // characters are cut with "…".
    static QString shownEmail(const QString& email);
};

} // namespace vantu
