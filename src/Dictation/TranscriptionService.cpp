#include "Dictation/TranscriptionService.h"

#include "Foundation/Log.h"
#include "Service/VantuAPIClient.h"

VANTU_LOGGING_CATEGORY(lcTranscriptionService, "TranscriptionService")

namespace vantu {

QCoro::Task<TranscriptionResult> TranscriptionService::transcribe(QByteArray audio, QString language,
                                                                  std::optional<QString> prompt, QStringList userWords,
                                                                  CancellationToken cancellation)
{
    VantuAPIClient& client = m_client ? *m_client : VantuAPIClient::shared();
    co_return co_await client.transcribe(std::move(audio), std::move(language), std::move(prompt), std::move(userWords),
                                         std::move(cancellation));
}

} // namespace vantu
