#pragma once

#include "Dictation/RemoteDictionaryGroup.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace vantu {

// The body of the system-dictionary download (and of its cache file):
//   {"version": <integer>, "groups": [{"category": <string>, "words": [<string>, ...]}, ...]}
// All four keys are required; other keys are ignored.
struct RemoteDictionaryResponse {
    qint64 version = 0;
    QList<RemoteDictionaryGroup> groups;

    // Strict decoding: anything but the shape above (invalid JSON, trailing bytes, a missing key, a
    // null, a wrong type, a fractional or out-of-range version) is refused with a description of
    // what is wrong in `error`.
    static std::optional<RemoteDictionaryResponse> decode(const QByteArray& body, QString* error = nullptr);
};

} // namespace vantu
