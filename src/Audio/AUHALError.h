#pragma once

#include "Foundation/VantuError.h"

#include <optional>

namespace vantu {

// Failures of the capture unit's set-up and start. Each case prints a fixed text; the cases with a
// status append the audio system's status code in decimal.
class AUHALError : public VantuError {
public:
    enum class Kind {
        instanceCreationFailed,
        enableInputFailed,
        disableOutputFailed,
        setDeviceFailed,
        getFormatFailed,
        setFormatFailed,
        setCallbackFailed,
        initializeFailed,
        startFailed,
        componentNotFound,
        invalidFormat,
        notSetUp,
    };

    // `status` is required by the first nine kinds and ignored by the last three; `statusText`, the
    // audio system's own words for the status, follows the number in parentheses when given.
    AUHALError(Kind kind, qint32 status = 0, const QString& statusText = QString());

    Kind kind() const { return m_kind; }
    std::optional<qint32> status() const { return m_status; }
    QString errorDescription() const { return description(); }

private:
    Kind m_kind;
    std::optional<qint32> m_status;
};

} // namespace vantu
