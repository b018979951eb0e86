// The sync bodies: member names, null and absent members on encoding, strict decoding of answers.
#include "Service/DecodingError.h"
#include "Service/SyncMessages.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace vantu;

namespace {

QJsonObject parse(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

SyncModePush modeWithout()
{
    SyncModePush mode;
    mode.clientId = QStringLiteral("0F6D2C36-1B2A-4C1E-9E52-1D2B3C4D5E6F");
    mode.name = QStringLiteral("Mail");
    mode.customInstructions = QStringLiteral("Be formal");
    mode.languageCode = QStringLiteral("zh-TW");
    mode.isDefault = false;
    mode.isEnabled = true;
    mode.sortOrder = 3;
    mode.iconName = QStringLiteral("envelope");
    mode.updatedAt = QStringLiteral("2025-03-01T08:15:30.123Z");
    return mode;
}

TEST(SyncMessagesEncoding, EmptyPushIsAnEmptyObject)
{
    EXPECT_EQ(SyncPushRequest{}.encoded(), QByteArray("{}"));
}

TEST(SyncMessagesEncoding, APushIsEmptyWhenNoListHoldsAnElement)
{
    const auto withDictionary = [](auto fill) {
        SyncPushRequest push;
        push.dictionary = SyncDictionaryPush{QList<SyncDictionaryWordPush>{}, QStringList{},
                                             QList<SyncDictionaryCategoryPush>{}, QStringList{}};
        fill(*push.dictionary);
        return push;
    };
    const auto withModes = [](auto fill) {
        SyncPushRequest push;
        push.modes = SyncModesPush{QList<SyncModePush>{}, QStringList{}};
        fill(*push.modes);
        return push;
    };
    SyncPushRequest emptyPreferences;
    emptyPreferences.preferences = QList<SyncPreferencePush>{};
    SyncPushRequest onePreference;
    onePreference.preferences = QList<SyncPreferencePush>{{QStringLiteral("k"), QStringLiteral("1"), QString()}};
    const auto none = [](auto&) {};
    const struct {
        const char* name;
        SyncPushRequest push;
        bool empty;
    } cases[] = {
        {"nothing", SyncPushRequest{}, true},
        {"members with empty lists", withDictionary(none), true},
        {"mode members with empty lists", withModes(none), true},
        {"an empty preference list", emptyPreferences, true},
        {"a word", withDictionary([](SyncDictionaryPush& d) { d.upsert->append(SyncDictionaryWordPush{}); }), false},
        {"a word deletion", withDictionary([](SyncDictionaryPush& d) { d.deleted->append(QStringLiteral("w")); }), false},
        {"a category", withDictionary([](SyncDictionaryPush& d) { d.categories->append(SyncDictionaryCategoryPush{}); }), false},
        {"a category deletion",
         withDictionary([](SyncDictionaryPush& d) { d.deleteCategories->append(QStringLiteral("c")); }), false},
        {"a mode", withModes([](SyncModesPush& m) { m.upsert->append(SyncModePush{}); }), false},
        {"a mode deletion", withModes([](SyncModesPush& m) { m.deleted->append(QStringLiteral("id")); }), false},
        {"a preference", onePreference, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.push.isEmpty(), c.empty) << c.name;
}

TEST(SyncMessagesEncoding, WordAndModeDeletionPushHasOnlyWhatIsPresent)
{
    SyncPushRequest push;
    push.dictionary = SyncDictionaryPush{};
    push.dictionary->upsert = QList<SyncDictionaryWordPush>{{QStringLiteral("Vantu"), std::nullopt, QStringLiteral("t1")}};
    push.modes = SyncModesPush{};
    push.modes->deleted = QStringList{QStringLiteral("0F6D2C36-1B2A-4C1E-9E52-1D2B3C4D5E6F")};

    const QJsonObject expected = parse(R"({"dictionary":{"upsert":[{"word":"Vantu","category":null,"updatedAt":"t1"}]},
                                           "modes":{"delete":["0F6D2C36-1B2A-4C1E-9E52-1D2B3C4D5E6F"]}})");
    EXPECT_EQ(parse(push.encoded()), expected);
    EXPECT_FALSE(push.encoded().contains(' ')) << "compact";
}

TEST(SyncMessagesEncoding, NullWritingMembersAndOmittedOptionals)
{
    SyncDictionaryPush dictionary;
    dictionary.categories = QList<SyncDictionaryCategoryPush>{
        {QStringLiteral("工作"), std::nullopt, QStringLiteral("briefcase"), QStringLiteral("t2")},
        {QStringLiteral("Work"), QStringLiteral("工作"), QStringLiteral("briefcase"), QStringLiteral("t3")}};
    dictionary.deleteCategories = QStringList{};
    dictionary.deleted = QStringList{QStringLiteral("old")};
    const QJsonObject object = dictionary.toJson();
    EXPECT_EQ(object.keys(), (QStringList{"categories", "delete", "deleteCategories"}));
    EXPECT_TRUE(object["categories"][0]["originalName"].isNull());
    EXPECT_EQ(object["categories"][1]["originalName"], "工作");
    EXPECT_EQ(object["deleteCategories"], QJsonArray());

    const QJsonObject mode = modeWithout().toJson();
    EXPECT_EQ(mode.size(), 11);
    EXPECT_FALSE(mode.contains("outputLanguage"));
    EXPECT_EQ(mode["appBindings"], QJsonArray());
    EXPECT_EQ(mode["urlBindings"], QJsonArray());
    EXPECT_EQ(mode["sortOrder"], 3);
    EXPECT_EQ(mode["isDefault"], false);

    SyncModePush full = modeWithout();
    full.outputLanguage = QStringLiteral("en");
    full.appBindings = {{QStringLiteral("firefox-esr"), QStringLiteral("Firefox")}};
    full.urlBindings = {{QStringLiteral("mail.example.com")}};
    const QJsonObject fullObject = full.toJson();
    EXPECT_EQ(fullObject["outputLanguage"], "en");
    EXPECT_EQ(fullObject["appBindings"][0].toObject(),
              parse(R"({"bundleId":"firefox-esr","displayName":"Firefox"})"));
    EXPECT_EQ(fullObject["urlBindings"][0].toObject(), parse(R"({"pattern":"mail.example.com"})"));

    SyncPushRequest push;
    push.preferences = QList<SyncPreferencePush>{{QStringLiteral("speechLanguage"), QStringLiteral("\"ja\""), QStringLiteral("t4")}};
    EXPECT_EQ(parse(push.encoded()), parse(R"({"preferences":[{"key":"speechLanguage","value":"\"ja\"","updatedAt":"t4"}]})"));
}

const char* kPull = R"({
  "dictionary": [{"word": "a", "category": null, "isDeleted": false, "updatedAt": "t"},
                 {"word": "b", "isDeleted": true, "updatedAt": "t", "extra": 1}],
  "dictionaryCategories": [{"name": "n", "originalName": "o", "icon": "i", "isDeleted": false, "updatedAt": "t"}],
  "modes": [{"clientId": "c", "name": "m", "customInstructions": "", "languageCode": null,
             "isDefault": true, "isEnabled": false, "sortOrder": 9007199254740993,
             "appBindings": [{"bundleId": "x", "displayName": "X"}], "urlBindings": [],
             "isDeleted": false, "updatedAt": "t"}],
  "preferences": [{"key": "k", "value": "1", "updatedAt": "t"}],
  "serverTime": "2025-03-01T08:15:30.123Z",
  "unknown": {"nested": true}
})";

TEST(SyncMessagesDecoding, PullDecodesAndIgnoresUnknownMembers)
{
    const SyncPullResponse pull = SyncPullResponse::decode(kPull);
    ASSERT_EQ(pull.dictionary.size(), 2);
    EXPECT_EQ(pull.dictionary[0].category, std::nullopt);
    EXPECT_EQ(pull.dictionary[1].category, std::nullopt);
    EXPECT_TRUE(pull.dictionary[1].isDeleted);
    EXPECT_EQ(pull.dictionaryCategories[0].originalName, QStringLiteral("o"));
    ASSERT_EQ(pull.modes.size(), 1);
    EXPECT_EQ(pull.modes[0].languageCode, std::nullopt);
    EXPECT_EQ(pull.modes[0].iconName, std::nullopt);
    EXPECT_EQ(pull.modes[0].sortOrder, 9007199254740993LL);
    EXPECT_EQ(pull.modes[0].appBindings, (QList<SyncAppBindingPull>{{QStringLiteral("x"), QStringLiteral("X")}}));
    EXPECT_EQ(pull.preferences[0].value, QStringLiteral("1"));
    EXPECT_EQ(pull.serverTime, QStringLiteral("2025-03-01T08:15:30.123Z"));

    const SyncPullResponse empty = SyncPullResponse::decode(
        R"({"dictionary":[],"dictionaryCategories":[],"modes":[],"preferences":[],"serverTime":"s"})");
    EXPECT_TRUE(empty.modes.isEmpty());
}

TEST(SyncMessagesDecoding, PullFaultsFailTheWholeAnswer)
{
    const QJsonObject good = parse(kPull);
    const struct {
        const char* what;
        std::function<void(QJsonObject&)> change;
    } cases[] = {
        {"no serverTime", [](QJsonObject& o) { o.remove("serverTime"); }},
        {"null serverTime", [](QJsonObject& o) { o["serverTime"] = QJsonValue::Null; }},
        {"no preferences", [](QJsonObject& o) { o.remove("preferences"); }},
        {"dictionary not an array", [](QJsonObject& o) { o["dictionary"] = QJsonObject(); }},
        {"mode without appBindings", [](QJsonObject& o) {
             QJsonArray modes = o["modes"].toArray();
             QJsonObject mode = modes[0].toObject();
             mode.remove("appBindings");
             modes[0] = mode;
             o["modes"] = modes;
         }},
        {"sortOrder as a string", [](QJsonObject& o) {
             QJsonArray modes = o["modes"].toArray();
             QJsonObject mode = modes[0].toObject();
             mode["sortOrder"] = "3";
             modes[0] = mode;
             o["modes"] = modes;
         }},
        {"sortOrder with a fraction", [](QJsonObject& o) {
             QJsonArray modes = o["modes"].toArray();
             QJsonObject mode = modes[0].toObject();
             mode["sortOrder"] = 1.5;
             modes[0] = mode;
             o["modes"] = modes;
         }},
        {"isDeleted as a number", [](QJsonObject& o) {
             QJsonArray words = o["dictionary"].toArray();
             QJsonObject word = words[0].toObject();
             word["isDeleted"] = 0;
             words[0] = word;
             o["dictionary"] = words;
         }},
        {"optional category of the wrong type", [](QJsonObject& o) {
             QJsonArray words = o["dictionary"].toArray();
             QJsonObject word = words[0].toObject();
             word["category"] = 7;
             words[0] = word;
             o["dictionary"] = words;
         }},
        {"binding not an object", [](QJsonObject& o) {
             QJsonArray modes = o["modes"].toArray();
             QJsonObject mode = modes[0].toObject();
             mode["urlBindings"] = QJsonArray{"x"};
             modes[0] = mode;
             o["modes"] = modes;
         }},
    };
    for (const auto& c : cases) {
        QJsonObject changed = good;
        c.change(changed);
        EXPECT_THROW(SyncPullResponse::decode(QJsonDocument(changed).toJson()), DecodingError) << c.what;
    }
    EXPECT_THROW(SyncPullResponse::decode("not json"), DecodingError);
    EXPECT_THROW(SyncPullResponse::decode("[]"), DecodingError);
}

TEST(SyncMessagesDecoding, PushAnswerNeedsOkAndServerTime)
{
    EXPECT_EQ(SyncPushResponse::decode(R"({"ok":true,"serverTime":"s","more":1})"), (SyncPushResponse{true, "s"}));
    EXPECT_THROW(SyncPushResponse::decode(R"({"serverTime":"s"})"), DecodingError);
    EXPECT_THROW(SyncPushResponse::decode(R"({"ok":true})"), DecodingError);
    EXPECT_THROW(SyncPushResponse::decode(R"({"ok":"true","serverTime":"s"})"), DecodingError);
}

} // namespace
