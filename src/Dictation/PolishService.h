#pragma once

#include "Dictation/VocabularyGroup.h"
#include "Foundation/CancellationToken.h"
#include "Service/PolishOutput.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <qcorotask.h>

namespace vantu {

class VantuAPIClient;

// The polish step of a dictation: builds the message list and hands it to the service client,
// giving back its output or its error unchanged (no retries, time-outs, logging or error
// translation of its own; log category "PolishService"). Each owner has its own. GUI thread.
class PolishService {
public:
    // `client` null: VantuAPIClient::shared(), looked up at each request.
    explicit PolishService(VantuAPIClient* client = nullptr) : m_client(client) {}

    // The rules for `locale`, followed directly by the categorised vocabulary section when
    // `vocabulary` is not empty; the messages from buildMessages(); the client's polish request
    // with the full locale as language and hasScreenContext = whether `screenText` is given.
    QCoro::Task<PolishOutput> polish(QString transcript, QString locale, std::optional<QString> outputLocale,
                                     std::optional<QString> screenText, std::optional<QString> customInstructions,
                                     QList<VocabularyGroup> vocabulary,
                                     CancellationToken cancellation = CancellationToken::none());

    // The client's polish request for messages the caller built (with buildMessages()).
    QCoro::Task<PolishOutput> send(QList<QVariantMap> messages, std::optional<QString> language,
                                   std::optional<bool> hasScreenContext,
                                   CancellationToken cancellation = CancellationToken::none());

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

private:
    VantuAPIClient* m_client;
};

} // namespace vantu
