#include "Dictation/ModeResolver.h"

#include "Models/AppBinding.h"
#include "Models/DictationMode.h"
#include "Models/DictationRecord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/URLBinding.h"
#include "Models/VantuSchema.h"

#include "Support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantu;
using Kind = ModeResolver::MatchReason::Kind;

namespace {

struct ModeSpec {
    QString name;
    qint64 sortOrder = 0;
    bool isEnabled = true;
    bool isDefault = false;
    QStringList apps;
    QStringList patterns;
};

class ModeResolverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_container = std::make_unique<ModelContainer>(vantuSchema(), m_dir.filePath(QStringLiteral("store.sqlite")));
    }

    ModelContext& context() { return m_container->mainContext(); }

    void addModes(const QList<ModeSpec>& specs)
    {
        for (const ModeSpec& spec : specs) {
            auto mode = std::make_shared<DictationMode>(spec.name, QString(), std::nullopt, std::nullopt, spec.isDefault,
                                                        spec.sortOrder, std::nullopt, spec.isEnabled);
            context().insert(mode);
            for (const QString& app : spec.apps) {
                auto binding = std::make_shared<AppBinding>(app, app);
                context().insert(binding);
                binding->setMode(mode);
            }
            for (const QString& pattern : spec.patterns) {
                auto binding = std::make_shared<URLBinding>(pattern);
                context().insert(binding);
                binding->setMode(mode);
            }
        }
        context().save();
    }

    // "name/reason/url/app", or "none".
    QString resolve(const std::optional<QString>& bundleID, const std::optional<QString>& url)
    {
        const auto result = ModeResolver::resolve(bundleID, url, context());
        if (!result)
            return QStringLiteral("none");
        static const char* const kinds[] = {"urlAndAppBinding", "urlBinding", "appBinding", "defaultMode"};
        return QStringLiteral("%1/%2/%3/%4")
            .arg(result->mode->name(), QString::fromLatin1(kinds[int(result->matchReason.kind)]),
                 result->matchReason.url, result->matchReason.app);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<ModelContainer> m_container;
};

} // namespace

TEST(ModeResolverHost, MatchesThePatternOrASubDomainOfIt)
{
    struct Case {
        const char* address;
        const char* pattern;
        bool matches;
    };
    const QList<Case> cases = {
        {"https://github.com/org/repo", "github.com", true},
        {"https://www.github.com/", "github.com", true},
        {"https://gist.api.github.com:8443/x?y#z", "github.com", true},
        {"HTTPS://GitHub.COM/", "GITHUB.com", true},
        {"https://user:pw@docs.github.com/", "github.com", true},
        {"https://notgithub.com/", "github.com", false},
        {"https://github.com/", "www.github.com", false},
        {"https://github.com/", "https://github.com", false},
        {"https://github.com/", "github.com/", false},
        {"https://github.com:443/", "github.com:443", false},
        {"https://github.com/", " github.com", false},
        {"https://github.com/", "github.com ", false},
        {"https://github.com/", "", false},
        {"https://github.com./", "", true}, // an empty pattern matches only a host ending in "."
    };
    for (const Case& c : cases) {
        const auto host = ModeResolver::host(QString::fromUtf8(c.address));
        ASSERT_TRUE(host) << c.address;
        EXPECT_EQ(ModeResolver::hostMatches(*host, QString::fromUtf8(c.pattern)), c.matches) << c.address << " ~ " << c.pattern;
    }

    for (const char* address : {"github.com", "github.com/org", "not a url", "file:///tmp/x", "mailto:a@b.c", "", "https://"})
        EXPECT_EQ(ModeResolver::host(QString::fromUtf8(address)), std::nullopt) << address;
}

TEST_F(ModeResolverTest, ChoosesByBindingKindSortOrderAndDefault)
{
    addModes({
        {QStringLiteral("Later site"), 5, true, false, {}, {QStringLiteral("GitHub.com")}},
        {QStringLiteral("Mail"), 1, true, false, {}, {QStringLiteral("mail.google.com"), QStringLiteral("outlook.com")}},
        {QStringLiteral("Terminal"), 2, true, false, {QStringLiteral("org.gnome.Terminal"), QStringLiteral("kitty")}, {}},
        {QStringLiteral("Browser docs"), 3, true, false, {QStringLiteral("firefox-esr")}, {QStringLiteral("docs.rs")}},
        {QStringLiteral("Browser"), 4, true, false, {QStringLiteral("firefox-esr")}, {}},
        {QStringLiteral("Off"), 0, false, false, {QStringLiteral("kitty")}, {QStringLiteral("github.com")}},
        {QStringLiteral("Default off"), 6, false, true, {}, {}},
        {QStringLiteral("Default"), 7, true, true, {}, {}},
        {QStringLiteral("Second default"), 8, true, true, {}, {}},
        {QStringLiteral("Empty"), -1, true, false, {}, {}},
    });

    struct Case {
        const char* name;
        std::optional<QString> bundleID;
        std::optional<QString> url;
        QString expected;
    };
    const QString ff = QStringLiteral("firefox-esr");
    const QList<Case> cases = {
        {"site only, sub-domain, stored pattern reported as stored", std::nullopt,
         QStringLiteral("https://www.github.com/x"), QStringLiteral("Later site/urlBinding/GitHub.com/")},
        {"first matching URL binding", std::nullopt, QStringLiteral("https://outlook.com"),
         QStringLiteral("Mail/urlBinding/outlook.com/")},
        {"app only", QStringLiteral("kitty"), std::nullopt, QStringLiteral("Terminal/appBinding//kitty")},
        {"app ids compare exactly", QStringLiteral("Kitty"), std::nullopt, QStringLiteral("Default/defaultMode//")},
        {"both kinds need both", ff, QStringLiteral("https://docs.rs/qt"),
         QStringLiteral("Browser docs/urlAndAppBinding/docs.rs/firefox-esr")},
        {"both kinds, other site: the app-only mode", ff, QStringLiteral("https://example.org/"),
         QStringLiteral("Browser/appBinding//firefox-esr")},
        {"both kinds, no address", ff, std::nullopt, QStringLiteral("Browser/appBinding//firefox-esr")},
        {"both kinds, address without scheme", ff, QStringLiteral("docs.rs/qt"),
         QStringLiteral("Browser/appBinding//firefox-esr")},
        {"both kinds, site without the app", QStringLiteral("chromium"), QStringLiteral("https://docs.rs/"),
         QStringLiteral("Default/defaultMode//")},
        {"lower sortOrder wins whatever the kind", ff, QStringLiteral("https://mail.google.com/"),
         QStringLiteral("Mail/urlBinding/mail.google.com/")},
        {"nothing given", std::nullopt, std::nullopt, QStringLiteral("Default/defaultMode//")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolve(c.bundleID, c.url), c.expected) << c.name;
}

TEST_F(ModeResolverTest, GivesNoResultWithoutAnEnabledMatchOrDefault)
{
    EXPECT_EQ(resolve(QStringLiteral("kitty"), std::nullopt), QStringLiteral("none")); // no modes at all

    addModes({
        {QStringLiteral("Disabled default"), 0, false, true, {}, {}},
        {QStringLiteral("Disabled app"), 1, false, false, {QStringLiteral("kitty")}, {}},
        {QStringLiteral("Enabled app"), 2, true, false, {QStringLiteral("code")}, {}},
    });
    EXPECT_EQ(resolve(QStringLiteral("kitty"), std::nullopt), QStringLiteral("none"));
    EXPECT_EQ(resolve(QStringLiteral("code"), std::nullopt), QStringLiteral("Enabled app/appBinding//code"));

    for (const auto& mode : context().fetch<DictationMode>())
        mode->setIsEnabled(false);
    context().save();
    EXPECT_EQ(resolve(QStringLiteral("code"), std::nullopt), QStringLiteral("none"));
}

TEST_F(ModeResolverTest, EqualSortOrderKeepsTheStoreOrder)
{
    addModes({
        {QStringLiteral("First"), 3, true, true, {QStringLiteral("code")}, {}},
        {QStringLiteral("Second"), 3, true, true, {QStringLiteral("code")}, {}},
    });
    EXPECT_EQ(resolve(QStringLiteral("code"), std::nullopt), QStringLiteral("First/appBinding//code"));
    EXPECT_EQ(resolve(QStringLiteral("other"), std::nullopt), QStringLiteral("First/defaultMode//"));
}

TEST(ModeResolverStore, UnreadableStoreGivesNoResult)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A store without the mode tables: the fetch fails and counts as no modes.
    ModelContainer container(Schema(QStringLiteral("1.0.0"), {&DictationRecord::entityDescription()}),
                             dir.filePath(QStringLiteral("other.sqlite")));
    EXPECT_FALSE(ModeResolver::resolve(QStringLiteral("code"), std::nullopt, container.mainContext()).has_value());
}
