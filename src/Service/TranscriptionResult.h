#pragma once

#include <QString>
#include <optional>

namespace vantu {

// The outcome of one transcription request. `text` is exactly what the service returned (not
// trimmed, possibly empty); `provider` and `model` are carried for information only.
struct TranscriptionResult {
    QString text;
    bool likelyNoSpeech = false;
    std::optional<QString> provider;
    std::optional<QString> model;

    friend bool operator==(const TranscriptionResult&, const TranscriptionResult&) = default;
};

} // namespace vantu
