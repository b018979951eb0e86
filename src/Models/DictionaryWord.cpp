#include "Models/DictionaryWord.h"

#include "Foundation/Clock.h"

namespace vantu {

const EntityDescription& DictionaryWord::entityDescription()
{
    static const EntityDescription entity(
        QStringLiteral("DictionaryWord"),
        {FieldDescription::string(QStringLiteral("word")).unique(),
         FieldDescription::string(QStringLiteral("category")).optional(),
         FieldDescription::boolean(QStringLiteral("isAutoDetected")),
         FieldDescription::date(QStringLiteral("createdAt")),
         FieldDescription::date(QStringLiteral("updatedAt")).defaultNow()},
        {}, [] { return std::shared_ptr<PersistentModel>(new DictionaryWord(Blank{})); });
    return entity;
}

DictionaryWord::DictionaryWord(const QString& word, const std::optional<QString>& category, bool isAutoDetected)
    : PersistentModel(entityDescription())
{
    setWord(word);
    setCategory(category);
    setIsAutoDetected(isAutoDetected);
    setCreatedAt(Clock::shared().now());
    setUpdatedAt(Clock::shared().now());
}

} // namespace vantu
