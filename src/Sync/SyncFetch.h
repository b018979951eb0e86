#pragma once

#include "Models/ModelContext.h"
#include "Models/PersistenceError.h"

#include <QList>
#include <memory>

namespace vantu {

// Every row of one model, or none when the fetch fails: sync counts a failed read as no rows.
template <class T>
QList<std::shared_ptr<T>> fetchAllOrNone(ModelContext& context)
{
    try {
        return context.fetch<T>();
    } catch (const PersistenceError&) {
        return {};
    }
}

} // namespace vantu
