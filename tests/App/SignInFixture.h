#pragma once

// A sign-in state over an in-memory keychain installed as AuthManager::shared(), a fake browser
// that records the addresses opened, and a fake crash reporter. The service address is plain http
// on a host that does not exist, so a profile request never leaves the machine.
#include "Foundation/UserDefaults.h"
#include "Platform/CrashReporter.h"
#include "Platform/Fake/FakeCrashReporter.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Service/AuthManager.h"
#include "Service/KeychainManager.h"
#include "Support/TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace vantu::test {

class SignInFixture : public testing::Test {
protected:
    void SetUp() override
    {
        qputenv("VANTU_API_BASE_URL", "http://service.invalid/base");
        AuthManager::setShared(&m_auth);
        CrashReporter::setShared(&m_reporter);
    }
    void TearDown() override
    {
        CrashReporter::setShared(nullptr);
        AuthManager::setShared(nullptr);
        qunsetenv("VANTU_API_BASE_URL");
    }

    // What a completed sign-in (or a stored session) leaves behind.
    void signIn(const std::optional<QString>& name, const std::optional<QString>& email,
                const std::optional<QString>& image = std::nullopt)
    {
        m_keychain.save(QStringLiteral("header.payload.signature"), KeychainManager::Key::jwtToken);
        const std::pair<KeychainManager::Key, std::optional<QString>> fields[] = {
            {KeychainManager::Key::userName, name},
            {KeychainManager::Key::userEmail, email},
            {KeychainManager::Key::userImage, image},
        };
        for (const auto& [key, value] : fields) {
            if (value)
                m_keychain.save(*value, key);
            else
                m_keychain.remove(key);
        }
        m_auth.restoreSession();
        ASSERT_TRUE(m_auth.isAuthenticated());
    }

    static void click(QWidget* widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    ScopedTestClock m_clock;
    QTemporaryDir m_dir;
    FakeSecretStore m_secrets;
    KeychainManager m_keychain{m_secrets, QStringLiteral("ai.vantu.app-shell-tests")};
    UserDefaults m_defaults{m_dir.filePath(QStringLiteral("settings.json"))};
    AuthManager m_auth{m_keychain, m_defaults};
    FakeUrlOpener m_opener;
    FakeCrashReporter m_reporter;
};

} // namespace vantu::test
