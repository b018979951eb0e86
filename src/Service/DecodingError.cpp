#include "Service/DecodingError.h"

namespace vantu {

DecodingError::DecodingError(const QString& path, const QString& problem)
    : VantuError(path.isEmpty() ? QStringLiteral("The data couldn't be read: %1").arg(problem)
                                : QStringLiteral("The data couldn't be read: %1 (%2)").arg(problem, path))
    , m_path(path)
{
}

} // namespace vantu
