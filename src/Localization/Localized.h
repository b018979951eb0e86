#pragma once

#include "Localization/Bundle.h"

#include <QString>

// Interface texts follow the user's speech language ("speechLanguage" setting), not the system
// language. Every user-visible text goes through vantu::localized(); its key is the Traditional
// Chinese text itself, which is also what is shown when no catalogue translates it.
//
// Adding a text:
//   1. Write the Traditional Chinese text as a string literal directly in the call, so that lupdate
//      finds it:    label->setText(vantu::localized("尚未登入"));
//      Placeholders are Qt's: vantu::localized("錯誤：%1").arg(message).
//      A text kept in a table is marked where it stands with QT_TRID_NOOP("…") and looked up later
//      with vantu::localized(QString).
//   2. Rebuild the catalogues' key lists:
//         cmake --build <build dir> --target update_translations
//      This scans src/ and adds the new key, untranslated, to every resources/translations/*.ts.
//   3. Translate it in each of vantu_en.ts, vantu_zh-Hans.ts, vantu_ja.ts and vantu_ko.ts (Qt
//      Linguist, or by hand: fill in <translation> and drop its type="unfinished"). An unfinished
//      or missing translation shows the Traditional Chinese key.
//   4. Build: the catalogues are compiled and embedded into vantu_localization.
// Keys are message ids in one fixed, empty translation context, so where a call stands (class,
// namespace, free function) never changes its key. Nothing installs a global QTranslator, so Qt's
// own texts are unaffected.

namespace vantu {

// The bundle for the current speech language, decided afresh at every call (a change of the setting
// shows in the next lookup). The speech language ("zh-TW" when unset) is mapped to its interface
// locale (SpeechLanguage::localeIdentifier: "zh-Hant-TW", "zh-Hans", "ja", "ko", "zh-Hant", "en" …);
// the catalogue named after that identifier or its ever shorter "-" prefixes, longest first, is
// used ("zh-Hant-TW", "zh-Hant", "zh"); the main bundle (keys as texts) when there is none.
Bundle localizedBundle();

// The interface text for `key` (a Traditional Chinese text) in the current speech language.
QString localized(const char* key);
QString localized(const QString& key);

} // namespace vantu
