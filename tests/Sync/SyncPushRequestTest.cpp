// The push requests built from a store file: the full request of the first push and the request of
// the marked keys, compared as the JSON the service receives (null and missing members differ).
#include "SyncStoreTestBase.h"

#include <gtest/gtest.h>

using namespace vantu;
using namespace vantu::test;

namespace {

const QString plainModeId = QStringLiteral("0f6d2c36-1b2a-4c1e-9e52-1d2b3c4d5e6f");
const QString fullModeId = QStringLiteral("A1B2C3D4-0000-4000-8000-00000000000B");

class SyncPushRequestTest : public SyncStoreTestBase {
protected:
    // Two words (one without a category), a live category, a renamed one, a tombstone, a mode
    // with nothing optional set and three bindings, and a mode with everything set.
    void seedStore()
    {
        addWord(QStringLiteral("Vantu"), QStringLiteral("人名"), utc(2025, 3, 1, 8, 15, 30, 123));
        addWord(QStringLiteral("GPU"), std::nullopt, utc(2025, 3, 2, 0, 0, 0));
        addCategory(QStringLiteral("人名"), std::nullopt, QStringLiteral("person"), false, utc(2025, 1, 1, 0, 0, 0, 1));
        addCategory(QStringLiteral("客戶"), QStringLiteral("工作"), QStringLiteral("briefcase"), false,
                    utc(2025, 1, 2, 0, 0, 0));
        addCategory(QStringLiteral("舊的"), std::nullopt, QStringLiteral("tag"), true, utc(2025, 1, 3, 0, 0, 0));

        auto plain = addMode(plainModeId, QStringLiteral("Plain"), utc(2025, 4, 1, 12, 0, 0, 7));
        plain->setCreatedAt(utc(2020, 1, 1, 0, 0, 0));
        bindApp(plain, QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox"));
        bindURL(plain, QStringLiteral("mail.example.com"));
        bindApp(plain, QStringLiteral("code"), QStringLiteral("Code"));

        auto full = addMode(fullModeId, QStringLiteral("Full"), utc(2025, 4, 2, 12, 0, 0));
        full->setLanguageCode(QStringLiteral("ja"));
        full->setOutputLanguage(QStringLiteral("en"));
        full->setIconName(QStringLiteral("envelope"));
        full->setIsDefault(true);
        full->setIsEnabled(false);
        full->setSortOrder(-3);
        context().save();
    }
};

TEST_F(SyncPushRequestTest, FullRequestCarriesEveryRowAndTombstonesOnlyAsDeletions)
{
    seedStore();
    m_defaults.registerDefaults({{QStringLiteral("speechLanguage"), QStringLiteral("ja")}});

    const SyncPushRequest request = m_manager.buildFullPushRequest(context());

    const QJsonObject expected = json(R"({
        "dictionary": {
            "upsert": [
                {"word": "Vantu", "category": "人名", "updatedAt": "2025-03-01T08:15:30.123Z"},
                {"word": "GPU", "category": null, "updatedAt": "2025-03-02T00:00:00.000Z"}
            ],
            "categories": [
                {"name": "人名", "originalName": null, "icon": "person", "updatedAt": "2025-01-01T00:00:00.001Z"},
                {"name": "客戶", "originalName": "工作", "icon": "briefcase", "updatedAt": "2025-01-02T00:00:00.000Z"}
            ],
            "deleteCategories": ["舊的"]
        },
        "modes": {
            "upsert": [
                {"clientId": "0F6D2C36-1B2A-4C1E-9E52-1D2B3C4D5E6F", "name": "Plain",
                 "customInstructions": "instructions of Plain", "languageCode": "zh-TW", "isDefault": false,
                 "isEnabled": true, "sortOrder": 0, "iconName": "text.bubble",
                 "appBindings": [{"bundleId": "org.mozilla.firefox", "displayName": "Firefox"},
                                 {"bundleId": "code", "displayName": "Code"}],
                 "urlBindings": [{"pattern": "mail.example.com"}],
                 "updatedAt": "2025-04-01T12:00:00.007Z"},
                {"clientId": "A1B2C3D4-0000-4000-8000-00000000000B", "name": "Full",
                 "customInstructions": "instructions of Full", "languageCode": "ja", "outputLanguage": "en",
                 "isDefault": true, "isEnabled": false, "sortOrder": -3, "iconName": "envelope",
                 "appBindings": [], "urlBindings": [], "updatedAt": "2025-04-02T12:00:00.000Z"}
            ]
        },
        "preferences": [{"key": "speechLanguage", "value": "\"ja\"", "updatedAt": "2026-02-10T14:00:00.250Z"}]
    })");
    EXPECT_EQ(wire(request), expected) << jsonText(wire(request));
    EXPECT_FALSE(request.isEmpty());
}

TEST_F(SyncPushRequestTest, FullRequestDictionaryFollowsWhatTheStoreHolds)
{
    struct Case {
        const char* name;
        bool words;
        bool liveCategory;
        bool tombstone;
        const char* expected;
    };
    const Case cases[] = {
        {"words only", true, false, false,
         R"({"dictionary": {"upsert": [{"word": "w", "category": null, "updatedAt": "2025-01-01T00:00:00.000Z"}]}})"},
        {"categories only", false, true, false,
         R"({"dictionary": {"categories": [{"name": "c", "originalName": null, "icon": "i",
                                            "updatedAt": "2025-01-01T00:00:00.000Z"}]}})"},
        {"a tombstone only", false, false, true, R"({"dictionary": {"deleteCategories": ["t"]}})"},
        {"neither", false, false, false, "{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(rawExecute(QStringLiteral("DELETE FROM ZDICTIONARYWORD; DELETE FROM ZDICTIONARYCATEGORYMETA;")));
        if (c.words)
            addWord(QStringLiteral("w"), std::nullopt, utc(2025, 1, 1, 0, 0, 0));
        if (c.liveCategory)
            addCategory(QStringLiteral("c"), std::nullopt, QStringLiteral("i"), false, utc(2025, 1, 1, 0, 0, 0));
        if (c.tombstone)
            addCategory(QStringLiteral("t"), std::nullopt, QStringLiteral("i"), true, utc(2025, 1, 1, 0, 0, 0));
        context().save();

        const SyncPushRequest request = m_manager.buildFullPushRequest(context());
        EXPECT_EQ(wire(request), json(c.expected)) << jsonText(wire(request));
        EXPECT_EQ(request.isEmpty(), !c.words && !c.liveCategory && !c.tombstone);
    }
}

TEST_F(SyncPushRequestTest, DirtyRequestCarriesTheMarkedRowsThatStillExist)
{
    seedStore();
    const QUuid plain = QUuid::fromString(plainModeId);
    const QUuid gone = QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555555"));

    struct Case {
        const char* name;
        QSet<QString> dirtyWords, deletedWords;
        QSet<QUuid> dirtyModes, deletedModes;
        QSet<QString> dirtyCategories, deletedCategories;
        bool dirtyPrefs;
        const char* expected;
        bool empty;
    };
    const Case cases[] = {
        {"only deleted mode ids", {}, {}, {}, {gone, plain}, {}, {}, false,
         R"({"modes": {"delete": ["0F6D2C36-1B2A-4C1E-9E52-1D2B3C4D5E6F", "11111111-2222-4333-8444-555555555555"]}})",
         false},
        {"a marked word no longer stored", {QStringLiteral("removed")}, {}, {}, {}, {}, {}, false,
         R"({"dictionary": {}})", true},
        {"a marked mode no longer stored", {}, {}, {gone}, {}, {}, {}, false, R"({"modes": {}})", true},
        {"dirty preferences without a value", {}, {}, {}, {}, {}, {}, true, "{}", true},
        {"keys in both sets of a pair", {QStringLiteral("GPU")}, {QStringLiteral("GPU")}, {plain}, {plain},
         {QStringLiteral("客戶")}, {QStringLiteral("客戶")}, false,
         R"({"dictionary": {"upsert": [{"word": "GPU", "category": null, "updatedAt": "2025-03-02T00:00:00.000Z"}],
                            "delete": ["GPU"],
                            "categories": [{"name": "客戶", "originalName": "工作", "icon": "briefcase",
                                            "updatedAt": "2025-01-02T00:00:00.000Z"}],
                            "deleteCategories": ["客戶"]},
             "modes": {"upsert": [{"clientId": "0F6D2C36-1B2A-4C1E-9E52-1D2B3C4D5E6F", "name": "Plain",
                                   "customInstructions": "instructions of Plain", "languageCode": "zh-TW",
                                   "isDefault": false, "isEnabled": true, "sortOrder": 0, "iconName": "text.bubble",
                                   "appBindings": [{"bundleId": "org.mozilla.firefox", "displayName": "Firefox"},
                                                   {"bundleId": "code", "displayName": "Code"}],
                                   "urlBindings": [{"pattern": "mail.example.com"}],
                                   "updatedAt": "2025-04-01T12:00:00.007Z"}],
                       "delete": ["0F6D2C36-1B2A-4C1E-9E52-1D2B3C4D5E6F"]}})",
         false},
        {"a marked tombstone goes out as a deletion", {}, {}, {}, {}, {QStringLiteral("舊的"), QStringLiteral("人名")},
         {QStringLiteral("舊的"), QStringLiteral("gone")}, false,
         R"({"dictionary": {"categories": [{"name": "人名", "originalName": null, "icon": "person",
                                            "updatedAt": "2025-01-01T00:00:00.001Z"}],
                            "deleteCategories": ["gone", "舊的"]}})",
         false},
        {"unmarked rows stay out", {QStringLiteral("Vantu")}, {QStringLiteral("old")}, {}, {}, {}, {}, false,
         R"({"dictionary": {"upsert": [{"word": "Vantu", "category": "人名", "updatedAt": "2025-03-01T08:15:30.123Z"}],
                            "delete": ["old"]}})",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SyncPushRequest request =
            m_manager.buildDirtyPushRequest(context(), c.dirtyWords, c.deletedWords, c.dirtyModes, c.deletedModes,
                                            c.dirtyCategories, c.deletedCategories, c.dirtyPrefs);
        EXPECT_EQ(wire(request), json(c.expected)) << jsonText(wire(request));
        EXPECT_EQ(request.isEmpty(), c.empty);
    }
}

TEST_F(SyncPushRequestTest, DirtyPreferencesCarryTheCurrentValueStampedNow)
{
    m_defaults.set(QStringLiteral("speechLanguage"), QStringLiteral("zh-TW"));
    m_clock->advance(std::chrono::milliseconds(1750));
    const SyncPushRequest request = m_manager.buildDirtyPushRequest(context(), {}, {}, {}, {}, {}, {}, true);
    EXPECT_EQ(wire(request),
              json(R"({"preferences": [{"key": "speechLanguage", "value": "\"zh-TW\"",
                                        "updatedAt": "2026-02-10T14:00:02.000Z"}]})"));
    EXPECT_EQ(wire(m_manager.buildDirtyPushRequest(context(), {}, {}, {}, {}, {}, {}, false)), QJsonObject());
}

TEST_F(SyncPushRequestTest, RequestsSeeUnsavedChangesAndATableThatCannotBeReadCountsAsEmpty)
{
    addWord(QStringLiteral("pending"), std::nullopt, utc(2025, 1, 1, 0, 0, 0));
    addMode(plainModeId, QStringLiteral("Plain"), utc(2025, 1, 1, 0, 0, 0));
    context().save();
    addWord(QStringLiteral("unsaved"), std::nullopt, utc(2025, 1, 1, 0, 0, 0));
    EXPECT_EQ(wire(m_manager.buildFullPushRequest(context())).value("dictionary").toObject().value("upsert").toArray().size(), 2);
    context().save();

    ASSERT_TRUE(rawExecute(QStringLiteral("DROP TABLE ZDICTIONARYWORD")));
    SyncPushRequest request;
    ASSERT_NO_THROW(request = m_manager.buildFullPushRequest(context()));
    const QJsonObject body = wire(request);
    EXPECT_FALSE(body.contains(QStringLiteral("dictionary"))) << jsonText(body);
    EXPECT_EQ(body.value("modes").toObject().value("upsert").toArray().size(), 1);
    ASSERT_NO_THROW(request = m_manager.buildDirtyPushRequest(context(), {QStringLiteral("pending")}, {}, {}, {}, {},
                                                                {}, false));
    EXPECT_TRUE(request.isEmpty());
}

} // namespace
