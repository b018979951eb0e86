#include "Service/SyncMessages.h"

#include "Service/JSONDecoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace vantu {
namespace {

template <typename T>
QJsonArray arrayOf(const QList<T>& items)
{
    QJsonArray array;
    for (const T& item : items)
        array.append(item.toJson());
    return array;
}

QJsonValue stringOrNull(const std::optional<QString>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

} // namespace

QJsonObject SyncDictionaryWordPush::toJson() const
{
    return {{"word", word}, {"category", stringOrNull(category)}, {"updatedAt", updatedAt}};
}

QJsonObject SyncDictionaryCategoryPush::toJson() const
{
    return {{"name", name}, {"originalName", stringOrNull(originalName)}, {"icon", icon}, {"updatedAt", updatedAt}};
}

QJsonObject SyncDictionaryPush::toJson() const
{
    QJsonObject object;
    if (upsert)
        object.insert(QStringLiteral("upsert"), arrayOf(*upsert));
    if (deleted)
        object.insert(QStringLiteral("delete"), QJsonArray::fromStringList(*deleted));
    if (categories)
        object.insert(QStringLiteral("categories"), arrayOf(*categories));
    if (deleteCategories)
        object.insert(QStringLiteral("deleteCategories"), QJsonArray::fromStringList(*deleteCategories));
    return object;
}

QJsonObject SyncAppBindingPush::toJson() const
{
    return {{"bundleId", bundleId}, {"displayName", displayName}};
}

QJsonObject SyncUrlBindingPush::toJson() const
{
    return {{"pattern", pattern}};
}

QJsonObject SyncModePush::toJson() const
{
    QJsonObject object{
        {"clientId", clientId},
        {"name", name},
        {"customInstructions", customInstructions},
        {"languageCode", languageCode},
        {"isDefault", isDefault},
        {"isEnabled", isEnabled},
        {"sortOrder", sortOrder},
        {"iconName", iconName},
        {"appBindings", arrayOf(appBindings)},
        {"urlBindings", arrayOf(urlBindings)},
        {"updatedAt", updatedAt},
    };
    if (outputLanguage)
        object.insert(QStringLiteral("outputLanguage"), *outputLanguage);
    return object;
}

QJsonObject SyncModesPush::toJson() const
{
    QJsonObject object;
    if (upsert)
        object.insert(QStringLiteral("upsert"), arrayOf(*upsert));
    if (deleted)
        object.insert(QStringLiteral("delete"), QJsonArray::fromStringList(*deleted));
    return object;
}

QJsonObject SyncPreferencePush::toJson() const
{
    return {{"key", key}, {"value", value}, {"updatedAt", updatedAt}};
}

bool SyncPushRequest::isEmpty() const
{
    const auto none = [](const auto& list) { return !list || list->isEmpty(); };
    if (dictionary
        && !(none(dictionary->upsert) && none(dictionary->deleted) && none(dictionary->categories)
             && none(dictionary->deleteCategories)))
        return false;
    if (modes && !(none(modes->upsert) && none(modes->deleted)))
        return false;
    return none(preferences);
}

QJsonObject SyncPushRequest::toJson() const
{
    QJsonObject object;
    if (dictionary)
        object.insert(QStringLiteral("dictionary"), dictionary->toJson());
    if (modes)
        object.insert(QStringLiteral("modes"), modes->toJson());
    if (preferences)
        object.insert(QStringLiteral("preferences"), arrayOf(*preferences));
    return object;
}

QByteArray SyncPushRequest::encoded() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

SyncPushResponse SyncPushResponse::decode(const QByteArray& body)
{
    using namespace JSONDecoding;
    const QJsonObject root = object(body);
    SyncPushResponse response;
    response.ok = requiredBool(root, QStringLiteral("ok"));
    response.serverTime = requiredString(root, QStringLiteral("serverTime"));
    return response;
}

SyncPullResponse SyncPullResponse::decode(const QByteArray& body)
{
    using namespace JSONDecoding;
    const QJsonObject root = object(body);
    SyncPullResponse response;

    response.dictionary = requiredObjects<SyncDictionaryWordPull>(
        root, QStringLiteral("dictionary"), QString(), [](const QJsonObject& o, const QString& path) {
            SyncDictionaryWordPull word;
            word.word = requiredString(o, QStringLiteral("word"), path);
            word.category = optionalString(o, QStringLiteral("category"), path);
            word.isDeleted = requiredBool(o, QStringLiteral("isDeleted"), path);
            word.updatedAt = requiredString(o, QStringLiteral("updatedAt"), path);
            return word;
        });

    response.dictionaryCategories = requiredObjects<SyncDictionaryCategoryPull>(
        root, QStringLiteral("dictionaryCategories"), QString(), [](const QJsonObject& o, const QString& path) {
            SyncDictionaryCategoryPull category;
            category.name = requiredString(o, QStringLiteral("name"), path);
            category.originalName = optionalString(o, QStringLiteral("originalName"), path);
            category.icon = requiredString(o, QStringLiteral("icon"), path);
            category.isDeleted = requiredBool(o, QStringLiteral("isDeleted"), path);
            category.updatedAt = requiredString(o, QStringLiteral("updatedAt"), path);
            return category;
        });

    response.modes = requiredObjects<SyncModePull>(
        root, QStringLiteral("modes"), QString(), [](const QJsonObject& o, const QString& path) {
            SyncModePull mode;
            mode.clientId = requiredString(o, QStringLiteral("clientId"), path);
            mode.name = requiredString(o, QStringLiteral("name"), path);
            mode.customInstructions = requiredString(o, QStringLiteral("customInstructions"), path);
            mode.languageCode = optionalString(o, QStringLiteral("languageCode"), path);
            mode.outputLanguage = optionalString(o, QStringLiteral("outputLanguage"), path);
            mode.isDefault = requiredBool(o, QStringLiteral("isDefault"), path);
            mode.isEnabled = requiredBool(o, QStringLiteral("isEnabled"), path);
            mode.sortOrder = requiredInt64(o, QStringLiteral("sortOrder"), path);
            mode.iconName = optionalString(o, QStringLiteral("iconName"), path);
            mode.appBindings = requiredObjects<SyncAppBindingPull>(
                o, QStringLiteral("appBindings"), path, [](const QJsonObject& b, const QString& bindingPath) {
                    return SyncAppBindingPull{requiredString(b, QStringLiteral("bundleId"), bindingPath),
                                              requiredString(b, QStringLiteral("displayName"), bindingPath)};
                });
            mode.urlBindings = requiredObjects<SyncUrlBindingPull>(
                o, QStringLiteral("urlBindings"), path, [](const QJsonObject& b, const QString& bindingPath) {
                    return SyncUrlBindingPull{requiredString(b, QStringLiteral("pattern"), bindingPath)};
                });
            mode.isDeleted = requiredBool(o, QStringLiteral("isDeleted"), path);
            mode.updatedAt = requiredString(o, QStringLiteral("updatedAt"), path);
            return mode;
        });

    response.preferences = requiredObjects<SyncPreferencePull>(
        root, QStringLiteral("preferences"), QString(), [](const QJsonObject& o, const QString& path) {
            return SyncPreferencePull{requiredString(o, QStringLiteral("key"), path),
                                      requiredString(o, QStringLiteral("value"), path),
                                      requiredString(o, QStringLiteral("updatedAt"), path)};
        });

    response.serverTime = requiredString(root, QStringLiteral("serverTime"));
    return response;
}

} // namespace vantu
