#pragma once

#include "Foundation/VantuError.h"

namespace vantu {

// An answer body that is not the JSON the client expects: not JSON, a required member missing or
// null, a member of the wrong type. Reaches callers as it is.
class DecodingError : public VantuError {
public:
    // `path` names the member ("modes[2].appBindings"); `problem` says what is wrong with it.
    DecodingError(const QString& path, const QString& problem);

    QString path() const { return m_path; }

private:
    QString m_path;
};

} // namespace vantu
