#pragma once

#include "Models/Schema.h"

namespace vantu {

// The store's schema, version 1.0.0: DictationRecord, DictionaryWord, DictationMode, AppBinding,
// URLBinding, DictionaryCategoryMeta.
Schema vantuSchema();

} // namespace vantu
