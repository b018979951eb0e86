#include "Features/Settings/SettingsViewModel.h"

#include "Service/KeychainManager.h"

namespace vantu {

namespace {

// Stores `value` and notifies only on a real change.
template <typename T, typename Signal>
void assign(SettingsViewModel* model, T& field, const T& value, Signal signal)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(model->*signal)();
}

} // namespace

SettingsViewModel::SettingsViewModel(QObject* parent)
    : SettingsViewModel(KeychainManager::shared(), parent)
{
}

SettingsViewModel::SettingsViewModel(KeychainManager& keychain, QObject* parent)
    : QObject(parent)
    , m_keychain(keychain)
{
}

void SettingsViewModel::setApiKeyInput(const QString& value)
{
    assign(this, m_apiKeyInput, value, &SettingsViewModel::apiKeyInputChanged);
}

void SettingsViewModel::setGeminiKeyInput(const QString& value)
{
    assign(this, m_geminiKeyInput, value, &SettingsViewModel::geminiKeyInputChanged);
}

void SettingsViewModel::setGrokKeyInput(const QString& value)
{
    assign(this, m_grokKeyInput, value, &SettingsViewModel::grokKeyInputChanged);
}

void SettingsViewModel::setGroqKeyInput(const QString& value)
{
    assign(this, m_groqKeyInput, value, &SettingsViewModel::groqKeyInputChanged);
}

void SettingsViewModel::setStatusMessage(const std::optional<QString>& value)
{
    assign(this, m_statusMessage, value, &SettingsViewModel::statusMessageChanged);
}

void SettingsViewModel::setIsError(bool value)
{
    assign(this, m_isError, value, &SettingsViewModel::isErrorChanged);
}

void SettingsViewModel::setKeysLoaded(bool value)
{
    assign(this, m_keysLoaded, value, &SettingsViewModel::keysLoadedChanged);
}

} // namespace vantu
