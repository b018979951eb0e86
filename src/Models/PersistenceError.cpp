#include "Models/PersistenceError.h"

namespace vantu {

PersistenceError::PersistenceError(QString description, int sqliteCode)
    : VantuError(std::move(description))
    , m_sqliteCode(sqliteCode)
{
}

} // namespace vantu
