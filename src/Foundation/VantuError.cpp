#include "Foundation/VantuError.h"

namespace vantu {

VantuError::VantuError(QString description)
{
    setDescription(std::move(description));
}

VantuError::~VantuError() = default;

QString VantuError::description() const
{
    return m_description;
}

const char* VantuError::what() const noexcept
{
    return m_what.constData();
}

void VantuError::setDescription(QString description)
{
    m_description = std::move(description);
    m_what = m_description.toUtf8();
}

QString describe(const std::exception& error)
{
    if (const auto* vantuError = dynamic_cast<const VantuError*>(&error))
        return vantuError->description();
    return QString::fromUtf8(error.what());
}

CancelledError::CancelledError()
    : VantuError(QStringLiteral("Cancelled"))
{
}

} // namespace vantu
