#include "App/SidebarTab.h"

#include "Localization/Localized.h"

namespace vantu {

namespace {

struct TabFacts {
    SidebarTab::Case value;
    const char* rawValue;
    const char* title;
    const char* symbol;
};

constexpr TabFacts tabs[] = {
    {SidebarTab::home, "home", QT_TRID_NOOP("首頁"), "house"},
    {SidebarTab::history, "history", QT_TRID_NOOP("歷史紀錄"), "clock"},
    {SidebarTab::dictionary, "dictionary", QT_TRID_NOOP("字典"), "book"},
    {SidebarTab::modes, "modes", QT_TRID_NOOP("模式"), "rectangle.stack"},
    {SidebarTab::account, "account", QT_TRID_NOOP("帳戶"), "person.circle"},
    {SidebarTab::settings, "settings", QT_TRID_NOOP("設定"), "gearshape"},
};

const TabFacts& factsOf(SidebarTab::Case value)
{
    return tabs[static_cast<int>(value)];
}

} // namespace

std::optional<SidebarTab> SidebarTab::fromRawValue(const QString& rawValue)
{
    for (const TabFacts& facts : tabs) {
        if (rawValue == QLatin1String(facts.rawValue))
            return SidebarTab(facts.value);
    }
    return std::nullopt;
}

QVariantMap SidebarTab::switchTabUserInfo() const
{
    return {{notificationObjectKey, QVariant::fromValue(*this)}};
}

std::optional<SidebarTab> SidebarTab::fromSwitchTabUserInfo(const QVariantMap& userInfo)
{
    const QVariant object = userInfo.value(notificationObjectKey);
    if (object.metaType() != QMetaType::fromType<SidebarTab>())
        return std::nullopt;
    return object.value<SidebarTab>();
}

QString SidebarTab::rawValue() const
{
    return QString::fromLatin1(factsOf(m_case).rawValue);
}

QString SidebarTab::title() const
{
    return localized(factsOf(m_case).title);
}

QString SidebarTab::titleKey() const
{
    return QString::fromUtf8(factsOf(m_case).title);
}

QString SidebarTab::symbolName() const
{
    return QString::fromLatin1(factsOf(m_case).symbol);
}

} // namespace vantu
