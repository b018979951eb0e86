#pragma once

#include <QString>
#include <QStringList>

namespace vantu {

// One group of the downloaded system dictionary: a category name and its terms, in order.
struct RemoteDictionaryGroup {
    QString category;
    QStringList words;

    friend bool operator==(const RemoteDictionaryGroup&, const RemoteDictionaryGroup&) = default;
};

} // namespace vantu
