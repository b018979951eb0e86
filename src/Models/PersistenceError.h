#pragma once

#include "Foundation/VantuError.h"

namespace vantu {

// An error of the store: opening the container, a statement, a save. `description()` names what
// failed and SQLite's message; `sqliteCode()` is SQLite's extended result code (0 when the error
// did not come from SQLite).
class PersistenceError : public VantuError {
public:
    explicit PersistenceError(QString description, int sqliteCode = 0);

    int sqliteCode() const { return m_sqliteCode; }

private:
    int m_sqliteCode;
};

} // namespace vantu
