#pragma once

#include <QString>

// Checks of the polished text before it is inserted into another application. Pure: no state,
// never fails, callable from any thread.
namespace vantu::OutputValidator {

// Removes the prompt's wrapper tags ("<transcript>", "</transcript>", "<screen-context>",
// "</screen-context>"; one left-to-right pass per tag, exact case), then trims white space and
// line feeds at both ends.
QString sanitizeInput(const QString& text);

// True when the output must not be used: it contains a fragment of the system prompt or a marker
// of chatty or formatted model output (ignoring case), or it is longer than
// max(10 × the input's length, 2000) characters (grapheme clusters). Logs which rule fired.
bool isSuspicious(const QString& output, const QString& input);

} // namespace vantu::OutputValidator
