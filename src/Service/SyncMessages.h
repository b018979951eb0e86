#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The JSON bodies of the sync calls: what a push uploads and what the service answers to a push and
// to a pull. Plain values; push types are only encoded, answer types only decoded. Member names on
// the wire are the field names (the "delete" lists are `deleted` in code).

namespace vantu {

struct SyncDictionaryWordPush {
    QString word;
    std::optional<QString> category; // written as null when none
    QString updatedAt;
    QJsonObject toJson() const;
    friend bool operator==(const SyncDictionaryWordPush&, const SyncDictionaryWordPush&) = default;
};

struct SyncDictionaryCategoryPush {
    QString name;
    std::optional<QString> originalName; // written as null when none
    QString icon;
    QString updatedAt;
    QJsonObject toJson() const;
    friend bool operator==(const SyncDictionaryCategoryPush&, const SyncDictionaryCategoryPush&) = default;
};

struct SyncDictionaryPush {
    std::optional<QList<SyncDictionaryWordPush>> upsert;
    std::optional<QStringList> deleted; // "delete"
    std::optional<QList<SyncDictionaryCategoryPush>> categories;
    std::optional<QStringList> deleteCategories;
    QJsonObject toJson() const;
};

struct SyncAppBindingPush {
    QString bundleId;
    QString displayName;
    QJsonObject toJson() const;
};

struct SyncUrlBindingPush {
    QString pattern;
    QJsonObject toJson() const;
};

struct SyncModePush {
    QString clientId;
    QString name;
    QString customInstructions;
    QString languageCode;
    std::optional<QString> outputLanguage; // left out when none
    bool isDefault = false;
    bool isEnabled = true;
    qint64 sortOrder = 0;
    QString iconName;
    QList<SyncAppBindingPush> appBindings;
    QList<SyncUrlBindingPush> urlBindings;
    QString updatedAt;
    QJsonObject toJson() const;
};

struct SyncModesPush {
    std::optional<QList<SyncModePush>> upsert;
    std::optional<QStringList> deleted; // "delete"
    QJsonObject toJson() const;
};

struct SyncPreferencePush {
    QString key;
    QString value; // the JSON text of the preference's value
    QString updatedAt;
    QJsonObject toJson() const;
};

struct SyncPushRequest {
    std::optional<SyncDictionaryPush> dictionary;
    std::optional<SyncModesPush> modes;
    std::optional<QList<SyncPreferencePush>> preferences;
    // True when no list holds an element: absent members and empty lists alike carry nothing.
    bool isEmpty() const;
    QJsonObject toJson() const;
    // Compact JSON text.
    QByteArray encoded() const;
};

struct SyncPushResponse {
    bool ok = false;
    QString serverTime;
    // Throws DecodingError.
    static SyncPushResponse decode(const QByteArray& body);
    friend bool operator==(const SyncPushResponse&, const SyncPushResponse&) = default;
};

struct SyncDictionaryWordPull {
    QString word;
    std::optional<QString> category;
    bool isDeleted = false;
    QString updatedAt;
    friend bool operator==(const SyncDictionaryWordPull&, const SyncDictionaryWordPull&) = default;
};

struct SyncDictionaryCategoryPull {
    QString name;
    std::optional<QString> originalName;
    QString icon;
    bool isDeleted = false;
    QString updatedAt;
    friend bool operator==(const SyncDictionaryCategoryPull&, const SyncDictionaryCategoryPull&) = default;
};

struct SyncAppBindingPull {
    QString bundleId;
    QString displayName;
    friend bool operator==(const SyncAppBindingPull&, const SyncAppBindingPull&) = default;
};

struct SyncUrlBindingPull {
    QString pattern;
    friend bool operator==(const SyncUrlBindingPull&, const SyncUrlBindingPull&) = default;
};

struct SyncModePull {
    QString clientId;
    QString name;
    QString customInstructions;
    std::optional<QString> languageCode;
    std::optional<QString> outputLanguage;
    bool isDefault = false;
    bool isEnabled = false;
    qint64 sortOrder = 0;
    std::optional<QString> iconName;
    QList<SyncAppBindingPull> appBindings;
    QList<SyncUrlBindingPull> urlBindings;
    bool isDeleted = false;
    QString updatedAt;
    friend bool operator==(const SyncModePull&, const SyncModePull&) = default;
};

struct SyncPreferencePull {
    QString key;
    QString value;
    QString updatedAt;
    friend bool operator==(const SyncPreferencePull&, const SyncPreferencePull&) = default;
};

struct SyncPullResponse {
    QList<SyncDictionaryWordPull> dictionary;
    QList<SyncDictionaryCategoryPull> dictionaryCategories;
    QList<SyncModePull> modes;
    QList<SyncPreferencePull> preferences;
    QString serverTime;
    // Throws DecodingError; a fault anywhere fails the whole answer.
    static SyncPullResponse decode(const QByteArray& body);
    friend bool operator==(const SyncPullResponse&, const SyncPullResponse&) = default;
};

} // namespace vantu
