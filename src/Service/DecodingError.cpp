#include "Service/DecodingError.h"

#include "Localization/Localized.h"

namespace vantu {

DecodingError::DecodingError(const QString& path, const QString& problem)
    : VantuError(localized("無法讀取伺服器的回應"))
    , m_path(path)
    , m_detail(path.isEmpty() ? problem : QStringLiteral("%1 (%2)").arg(problem, path))
{
}

} // namespace vantu
