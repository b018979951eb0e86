// The sidebar tabs: their raw values as identities, and the tab a "sidebarSwitchTab" notification
// carries.
#include "App/SidebarTab.h"
#include "Support/TestSupport.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace vantu;

namespace {

// The list the screens show, in order.
const SidebarTab allTabs[] = {SidebarTab::home,    SidebarTab::history, SidebarTab::dictionary,
                              SidebarTab::modes,   SidebarTab::account, SidebarTab::settings};

TEST(SidebarTabTest, RawValuesRoundTripAreDistinctAndCaseSensitive)
{
    QSet<QString> seen;
    for (const SidebarTab tab : allTabs) {
        SCOPED_TRACE(tab.rawValue().toStdString());
        EXPECT_EQ(SidebarTab::fromRawValue(tab.rawValue()), tab);
        EXPECT_EQ(tab.id(), tab.rawValue());
        seen.insert(tab.rawValue());
        EXPECT_FALSE(SidebarTab::fromRawValue(tab.rawValue().toUpper()).has_value());
    }
    EXPECT_EQ(seen.size(), 6);
    EXPECT_EQ(SidebarTab(SidebarTab::settings).id(), QStringLiteral("settings"));
    for (const char* other : {"Settings", "settings ", "", "setting", "首頁"})
        EXPECT_FALSE(SidebarTab::fromRawValue(QString::fromUtf8(other)).has_value()) << other;
}

TEST(SidebarTabTest, ASwitchTabUserInfoNamesATabOnlyAsATabValue)
{
    EXPECT_EQ(SidebarTab::fromSwitchTabUserInfo(SidebarTab(SidebarTab::account).switchTabUserInfo()), SidebarTab::account);

    const QVariantMap ignored[] = {
        {{SidebarTab::notificationObjectKey, QStringLiteral("settings")}},
        {{SidebarTab::notificationObjectKey, static_cast<int>(SidebarTab::settings)}},
        {{SidebarTab::notificationObjectKey, QVariant()}},
        {{QStringLiteral("tab"), QVariant::fromValue(SidebarTab(SidebarTab::settings))}},
        {},
    };
    for (const QVariantMap& userInfo : ignored)
        EXPECT_FALSE(SidebarTab::fromSwitchTabUserInfo(userInfo).has_value());
}

} // namespace
