// Reading the update feed and choosing its entry: which entries count, where their payloads are,
// and which version wins.
#include "Support/TestSupport.h"
#include "Updates/UpdateFeed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace vantu;
using namespace vantu::test;

namespace {

const QUrl kFeed(QStringLiteral("https://updates.example.com/updates/linux-x86_64/feed.json"));

QJsonObject entry(const QString& version)
{
    return QJsonObject{{"version", version},
                       {"length", 1234},
                       {"signature", QString::fromLatin1(QByteArray(64, 'S').toBase64())},
                       {"url", QStringLiteral("vantu-%1.tar.gz").arg(version)}};
}

QByteArray feedOf(const QJsonArray& items)
{
    return QJsonDocument(QJsonObject{{"items", items}}).toJson();
}

TEST(UpdateFeed, EntriesWithAFieldMissingOrOutOfRangeAreLeftOut)
{
    struct Case {
        const char* name;
        QString field;
        QJsonValue value; // undefined: the field is removed
        bool kept;
    };
    const Case cases[] = {
        {"complete", QString(), QJsonValue(), true},
        {"no version", QStringLiteral("version"), QJsonValue(QJsonValue::Undefined), false},
        {"a numeric version", QStringLiteral("version"), 2, false},
        {"a version with a slash", QStringLiteral("version"), QStringLiteral("2.0/.."), false},
        {"a version of 33 characters", QStringLiteral("version"), QStringLiteral("2").repeated(33), false},
        {"a version of 32 characters", QStringLiteral("version"), QStringLiteral("2").repeated(32), true},
        {"a version with build metadata", QStringLiteral("version"), QStringLiteral("2.0.0-rc.1+b7"), true},
        {"a version with a non-ASCII digit", QStringLiteral("version"), QStringLiteral("2.٣"), false},
        {"no length", QStringLiteral("length"), QJsonValue(QJsonValue::Undefined), false},
        {"a length of 0", QStringLiteral("length"), 0, false},
        {"a negative length", QStringLiteral("length"), -5, false},
        {"a fractional length", QStringLiteral("length"), 12.5, false},
        {"a length of 512 MiB", QStringLiteral("length"), double(UpdateFeed::maximumPayloadBytes), true},
        {"a length above 512 MiB", QStringLiteral("length"), double(UpdateFeed::maximumPayloadBytes + 1), false},
        {"a length as text", QStringLiteral("length"), QStringLiteral("1234"), false},
        {"a short signature", QStringLiteral("signature"), QString::fromLatin1(QByteArray(63, 'S').toBase64()), false},
        {"a signature that is not base64", QStringLiteral("signature"), QStringLiteral("not base64!"), false},
        {"no url", QStringLiteral("url"), QJsonValue(QJsonValue::Undefined), false},
        {"an empty url", QStringLiteral("url"), QString(), false},
        {"a numeric minimum", QStringLiteral("minimumSystemVersion"), 12, false},
        {"a null minimum", QStringLiteral("minimumSystemVersion"), QJsonValue(QJsonValue::Null), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject object = entry(QStringLiteral("2.0.0"));
        if (!c.field.isEmpty()) {
            if (c.value.isUndefined())
                object.remove(c.field);
            else
                object.insert(c.field, c.value);
        }
        const auto entries = UpdateFeed::parse(feedOf({object}), kFeed);
        ASSERT_TRUE(entries);
        EXPECT_EQ(entries->size(), c.kept ? 1 : 0);
    }
}

TEST(UpdateFeed, OnlyAnObjectWithAnItemsArrayIsAFeed)
{
    EXPECT_FALSE(UpdateFeed::parse("[]", kFeed));
    EXPECT_FALSE(UpdateFeed::parse("{\"items\": {}}", kFeed));
    EXPECT_FALSE(UpdateFeed::parse("{\"items\": [", kFeed));
    EXPECT_FALSE(UpdateFeed::parse("", kFeed));
    const auto empty = UpdateFeed::parse("{\"items\": []}", kFeed);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
}

TEST(UpdateFeed, PayloadAddressesAreResolvedAgainstTheFeed)
{
    struct Case {
        QString url;
        QString resolved;
    };
    const Case cases[] = {
        {QStringLiteral("vantu-2.0.0.tar.gz"), QStringLiteral("https://updates.example.com/updates/linux-x86_64/vantu-2.0.0.tar.gz")},
        {QStringLiteral("../payloads/v2.tar.gz"), QStringLiteral("https://updates.example.com/updates/payloads/v2.tar.gz")},
        {QStringLiteral("/files/v2.tar.gz"), QStringLiteral("https://updates.example.com/files/v2.tar.gz")},
        {QStringLiteral("https://cdn.example.net/v2.tar.gz"), QStringLiteral("https://cdn.example.net/v2.tar.gz")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        QJsonObject object = entry(QStringLiteral("2.0.0"));
        object.insert(QStringLiteral("url"), c.url);
        const auto entries = UpdateFeed::parse(feedOf({object}), kFeed);
        ASSERT_TRUE(entries);
        ASSERT_EQ(entries->size(), 1);
        EXPECT_EQ(entries->first().url, QUrl(c.resolved));
        EXPECT_EQ(entries->first().length, 1234);
        EXPECT_EQ(entries->first().signature, QByteArray(64, 'S'));
    }
}

TEST(UpdateFeed, TheHighestVersionAboveTheRunningOneForThisSystemWins)
{
    const auto make = [](const QString& version, std::optional<QString> minimum = std::nullopt) {
        UpdateFeed::Entry e;
        e.version = version;
        e.minimumSystemVersion = std::move(minimum);
        return e;
    };
    struct Case {
        const char* name;
        QList<UpdateFeed::Entry> entries;
        QString running;
        std::optional<QString> chosen;
    };
    const Case cases[] = {
        {"the highest, in any order", {make("1.2.0"), make("1.10.0"), make("1.9.9")}, QStringLiteral("1.0.0"), QStringLiteral("1.10.0")},
        {"equal counts as not newer", {make("2.0.0")}, QStringLiteral("2.0"), std::nullopt},
        {"lower only", {make("1.9"), make("0.9.9")}, QStringLiteral("2.0"), std::nullopt},
        {"a newer one for a newer system is passed over", {make("3.0", QStringLiteral("13.0")), make("2.5", QStringLiteral("12.8"))},
         QStringLiteral("2.0"), QStringLiteral("2.5")},
        {"an empty minimum is no minimum", {make("2.5", QString())}, QStringLiteral("2.0"), QStringLiteral("2.5")},
        {"nothing at all", {}, QStringLiteral("2.0"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto chosen = UpdateFeed::select(c.entries, c.running, QStringLiteral("12.8.0"));
        EXPECT_EQ(chosen ? std::optional<QString>(chosen->version) : std::nullopt, c.chosen);
    }
}

} // namespace
