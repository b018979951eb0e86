#pragma once

namespace vantu {

class ModelContext;
class UserDefaults;

// The one-time move of the dictionary-category settings of older installations ("DictionaryCategoryIcons",
// "DictionaryCategoryRenamedDefaults") into DictionaryCategoryMeta rows, with rows for the built-in
// categories and words moved from renamed or deleted categories. Runs at every start-up until
// it has saved once ("DictionaryCategoryMigration.completed"). A failed save discards the run's
// changes and keeps the two keys, so the next start tries again. Never fails outward.
namespace DictionaryCategoryMigration {

void runIfNeeded(ModelContext& context, UserDefaults& defaults);
void runIfNeeded(ModelContext& context);

} // namespace DictionaryCategoryMigration
} // namespace vantu
