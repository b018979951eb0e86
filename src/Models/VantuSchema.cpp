#include "Models/VantuSchema.h"

#include "Models/AppBinding.h"
#include "Models/DictationMode.h"
#include "Models/DictationRecord.h"
#include "Models/DictionaryCategoryMeta.h"
#include "Models/DictionaryWord.h"
#include "Models/URLBinding.h"

namespace vantu {

Schema vantuSchema()
{
    return Schema(QStringLiteral("1.0.0"),
                  {&DictationRecord::entityDescription(), &DictionaryWord::entityDescription(),
                   &DictationMode::entityDescription(), &AppBinding::entityDescription(),
                   &URLBinding::entityDescription(), &DictionaryCategoryMeta::entityDescription()});
}

} // namespace vantu
