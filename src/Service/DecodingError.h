#pragma once

#include "Foundation/VantuError.h"

namespace vantu {

// An answer body that is not the JSON the client expects: not JSON, a required member missing or
// null, a member of the wrong type. Reaches callers as it is.
//
// Its description is a text of the interface language; what exactly is wrong is `detail()`, for logs.
class DecodingError : public VantuError {
public:
    // `path` names the member ("modes[2].appBindings"); `problem` says what is wrong with it.
    DecodingError(const QString& path, const QString& problem);

    QString path() const { return m_path; }
    // "required member is missing (text)".
    QString detail() const { return m_detail; }

private:
    QString m_path;
    QString m_detail;
};

} // namespace vantu
