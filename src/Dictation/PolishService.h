#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace vantu {

class PolishService {
public:
    // The chat messages of a polish request, each {"role": "system"|"user"|"assistant",
    // "content": text}, in order:
    //   system (the translation system prompt for the output locale when translation is in force,
    //   else the system prompt of the speech locale; both with the custom instructions),
    //   user: `rules` (built by the caller: polishing rules + vocabulary section),
    //   assistant: the rules acknowledgement,
    //   [user: screen context, assistant: its acknowledgement]   when `screenText` is given (even ""),
    //   user/assistant for each few-shot pair,
    //   [user: output-language directive, assistant: acknowledgement]   when translating,
    //   [user: custom-instructions reminder, assistant: acknowledgement]   when instructions remain
    //   after trimming,
    //   user: "<transcript>" + transcript + "</transcript>" (the transcript is not escaped).
    // Pure: no state, callable from any thread.
    static QList<QVariantMap> buildMessages(const QString& rules, const QString& transcript, const QString& locale,
                                            const std::optional<QString>& outputLocale,
                                            const std::optional<QString>& screenText,
                                            const std::optional<QString>& customInstructions);
};

} // namespace vantu
