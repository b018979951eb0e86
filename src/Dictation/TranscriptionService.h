#pragma once

#include "Foundation/CancellationToken.h"
#include "Service/TranscriptionResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcorotask.h>

namespace vantu {

class VantuAPIClient;

// The transcription step of a dictation: hands the recorded audio to the service client and gives
// back its result, or its error unchanged. No retries, time-outs, logging or error translation of
// its own; no state besides its log category ("TranscriptionService"). Each owner (the recording
// orchestrator, the history screen, the onboarding practice) has its own. GUI thread.
class TranscriptionService {
public:
    // `client` null: VantuAPIClient::shared(), looked up at each request.
    explicit TranscriptionService(VantuAPIClient* client = nullptr) : m_client(client) {}

    QCoro::Task<TranscriptionResult> transcribe(QByteArray audio, QString language, std::optional<QString> prompt,
                                                QStringList userWords,
                                                CancellationToken cancellation = CancellationToken::none());

private:
    VantuAPIClient* m_client;
};

} // namespace vantu
