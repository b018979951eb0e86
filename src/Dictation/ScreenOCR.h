#pragma once

#include "Dictation/ActiveApp.h"

#include <QImage>
#include <QStringList>
#include <optional>
#include <qcorotask.h>

namespace vantu {

// Reads the text visible in the frontmost application's window, as context for the polish step.
// Nothing is stored or shown.
namespace ScreenOCR {

// At most this many characters (grapheme clusters) of text are returned.
inline constexpr qsizetype maxCharacters = 2000;

// The text of the application's frontmost window; absent when capture is not allowed, no window is
// found, capture fails or no text is recognised. Never throws. Start it on the GUI thread: the
// window is looked up there, the capture and the recognition run on worker threads.
QCoro::Task<std::optional<QString>> captureText(ActiveApp app);
// The recognised lines joined by "\n", cut at maxCharacters; absent when there is no text.
QCoro::Task<std::optional<QString>> recognizeText(QImage image);

// When "screenContextEnabled" is on, has the recogniser make its engines for the current languages
// in the background, so that the first dictation's screen text does not wait for them. Returns at
// once; call it at start-up.
void prepareRecognition();

// The recognition languages, in order, for the "speechLanguage" setting ("zh-TW" when absent).
QStringList recognitionLanguages();

} // namespace ScreenOCR
} // namespace vantu
