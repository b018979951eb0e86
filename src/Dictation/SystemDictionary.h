#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vantu {

// The built-in system dictionary: technical terms and product names, in six groups, that the
// glossary offers the service besides the user's own words. A downloaded copy
// (RemoteDictionaryManager) replaces it completely once there is one.
class SystemDictionary {
public:
    struct Group {
        QString category;
        QStringList words;

        friend bool operator==(const Group&, const Group&) = default;
    };

    // The six built-in groups, in display order. Built on first use; never changed afterwards.
    static const QList<Group>& groups();

    SystemDictionary() = delete;
};

} // namespace vantu
