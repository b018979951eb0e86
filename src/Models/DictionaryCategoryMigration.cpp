#include "Models/DictionaryCategoryMigration.h"

#include "Foundation/Clock.h"
#include "Foundation/Log.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Models/DictionaryCategoryMeta.h"
#include "Models/DictionaryCategoryStore.h"
#include "Models/DictionaryWord.h"
#include "Models/ModelContext.h"
#include "Models/PersistenceError.h"

#include <QHash>
#include <QSet>

VANTU_LOGGING_CATEGORY(lcMigration, "DictionaryCategoryMigration")

namespace vantu::DictionaryCategoryMigration {

namespace {

// A dictionary of strings to strings, else empty (absent, another type, or one value of another type).
QVariantMap stringDictionary(const UserDefaults& defaults, const SettingsKeys::Dictionary& key)
{
    const QVariantMap map = key.value(defaults);
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value().typeId() != QMetaType::QString)
            return {};
    }
    return map;
}

bool isBuiltIn(const QString& name)
{
    for (const auto& category : DictionaryCategoryStore::defaultCategories()) {
        if (category.name == name)
            return true;
    }
    return false;
}

} // namespace

void runIfNeeded(ModelContext& context)
{
    runIfNeeded(context, UserDefaults::standard());
}

void runIfNeeded(ModelContext& context, UserDefaults& defaults)
{
    if (SettingsKeys::dictionaryCategoryMigrationCompleted.value(defaults))
        return;
    const QVariantMap icons = stringDictionary(defaults, SettingsKeys::dictionaryCategoryIcons);
    const QVariantMap renames = stringDictionary(defaults, SettingsKeys::dictionaryCategoryRenamedDefaults);

    QSet<QString> createdNames;
    QSet<QString> deletedBuiltIns;
    QHash<QString, QString> renameMap;

    try {
        for (auto it = icons.cbegin(); it != icons.cend(); ++it) {
            context.insert(std::make_shared<DictionaryCategoryMeta>(it.key(), std::nullopt, it.value().toString()));
            createdNames.insert(it.key());
        }

        for (auto it = renames.cbegin(); it != renames.cend(); ++it) {
            const QString& key = it.key();
            const QString newName = it.value().toString();
            if (newName.isEmpty()) {
                deletedBuiltIns.insert(key);
                if (createdNames.contains(key))
                    continue;
                auto tombstone = std::make_shared<DictionaryCategoryMeta>(key, key, DictionaryCategoryStore::fallbackIcon());
                tombstone->setIsDeleted(true);
                context.insert(tombstone);
                createdNames.insert(key);
                continue;
            }
            renameMap.insert(key, newName);
            if (createdNames.contains(newName)) {
                try {
                    FetchDescriptor descriptor;
                    descriptor.predicate = Predicate::equal(QStringLiteral("name"), newName);
                    const auto rows = context.fetch<DictionaryCategoryMeta>(descriptor);
                    if (!rows.isEmpty()) {
                        rows.first()->setOriginalName(key);
                        continue;
                    }
                } catch (const PersistenceError& error) {
                    // Insert a row below instead; the unique name updates the row that exists.
                    qCWarning(lcMigration).noquote()
                        << QStringLiteral("Failed to read category %1: %2").arg(newName, error.description());
                }
            }
            const QString icon = isBuiltIn(key) ? DictionaryCategoryStore::iconFor(key)
                                                : DictionaryCategoryStore::fallbackIcon();
            context.insert(std::make_shared<DictionaryCategoryMeta>(newName, key, icon));
            createdNames.insert(newName);
        }

        for (const auto& category : DictionaryCategoryStore::defaultCategories()) {
            if (renames.contains(category.name) || createdNames.contains(category.name))
                continue;
            context.insert(std::make_shared<DictionaryCategoryMeta>(category.name, std::nullopt, category.icon));
        }

        if (!renameMap.isEmpty() || !deletedBuiltIns.isEmpty()) {
            QList<std::shared_ptr<DictionaryWord>> words;
            try {
                words = context.fetch<DictionaryWord>();
            } catch (const PersistenceError& error) {
                qCWarning(lcMigration).noquote() << QStringLiteral("Failed to read the dictionary words: %1").arg(error.description());
                words.clear();
            }
            for (const auto& word : std::as_const(words)) {
                const std::optional<QString> category = word->category();
                if (!category || category->isEmpty())
                    continue;
                if (renameMap.contains(*category)) {
                    word->setCategory(renameMap.value(*category));
                    word->setUpdatedAt(Clock::shared().now());
                } else if (deletedBuiltIns.contains(*category)) {
                    word->setCategory(std::nullopt);
                    word->setUpdatedAt(Clock::shared().now());
                }
            }
        }

        context.save();
    } catch (const PersistenceError& error) {
        // The two keys are the only copy of the user's icons and renames: keep them, drop the
        // unsaved rows, and try again at the next start.
        context.rollback();
        qCWarning(lcMigration).noquote() << QStringLiteral("Migration save failed: %1").arg(error.description());
        return;
    }

    SettingsKeys::dictionaryCategoryIcons.remove(defaults);
    SettingsKeys::dictionaryCategoryRenamedDefaults.remove(defaults);
    SettingsKeys::dictionaryCategoryMigrationCompleted.set(defaults, true);
    qCInfo(lcMigration).noquote()
        << QStringLiteral("Migration complete: %1 icons, %2 renames").arg(icons.size()).arg(renames.size());
}

} // namespace vantu::DictionaryCategoryMigration
