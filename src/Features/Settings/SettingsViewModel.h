#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace vantu {

class KeychainManager;

// The settings state that the main window's content keeps across tab switches: four key inputs, a
// status line with its error flag, the keychain store and whether keys were loaded. Nothing reads
// or writes these after creation, and no screen shows them: the key inputs stay empty, and this
// object never touches the keychain (the reserved vendor-key accounts are never read or written).
// GUI thread.
class SettingsViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString apiKeyInput READ apiKeyInput WRITE setApiKeyInput NOTIFY apiKeyInputChanged)
    Q_PROPERTY(QString geminiKeyInput READ geminiKeyInput WRITE setGeminiKeyInput NOTIFY geminiKeyInputChanged)
    Q_PROPERTY(QString grokKeyInput READ grokKeyInput WRITE setGrokKeyInput NOTIFY grokKeyInputChanged)
    Q_PROPERTY(QString groqKeyInput READ groqKeyInput WRITE setGroqKeyInput NOTIFY groqKeyInputChanged)
    Q_PROPERTY(bool isError READ isError WRITE setIsError NOTIFY isErrorChanged)
    Q_PROPERTY(bool keysLoaded READ keysLoaded WRITE setKeysLoaded NOTIFY keysLoadedChanged)

public:
    // Over the shared keychain store.
    explicit SettingsViewModel(QObject* parent = nullptr);
    SettingsViewModel(KeychainManager& keychain, QObject* parent = nullptr);

    QString apiKeyInput() const { return m_apiKeyInput; }
    QString geminiKeyInput() const { return m_geminiKeyInput; }
    QString grokKeyInput() const { return m_grokKeyInput; }
    QString groqKeyInput() const { return m_groqKeyInput; }
    const std::optional<QString>& statusMessage() const { return m_statusMessage; }
    bool isError() const { return m_isError; }
    KeychainManager& keychain() const { return m_keychain; }
    bool keysLoaded() const { return m_keysLoaded; }

    void setApiKeyInput(const QString& value);
    void setGeminiKeyInput(const QString& value);
    void setGrokKeyInput(const QString& value);
    void setGroqKeyInput(const QString& value);
    void setStatusMessage(const std::optional<QString>& value);
    void setIsError(bool value);
    void setKeysLoaded(bool value);

Q_SIGNALS:
    void apiKeyInputChanged();
    void geminiKeyInputChanged();
    void grokKeyInputChanged();
    void groqKeyInputChanged();
    void statusMessageChanged();
    void isErrorChanged();
    void keysLoadedChanged();

private:
    QString m_apiKeyInput;
    QString m_geminiKeyInput;
    QString m_grokKeyInput;
    QString m_groqKeyInput;
    std::optional<QString> m_statusMessage;
    bool m_isError = false;
    KeychainManager& m_keychain;
    bool m_keysLoaded = false;
};

} // namespace vantu
