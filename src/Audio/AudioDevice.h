#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QString>

namespace vantu {

// One input device as listed for the user.
struct AudioDevice {
    quint32 id = 0;          // the device's identifier; also its identity in lists
    QString name;            // the device's name
    bool isDefault = false;  // the system default input at the time of listing

    friend bool operator==(const AudioDevice&, const AudioDevice&) = default;
};

inline size_t qHash(const AudioDevice& device, size_t seed = 0) noexcept
{
    return qHashMulti(seed, device.id, device.name, device.isDefault);
}

} // namespace vantu

Q_DECLARE_METATYPE(vantu::AudioDevice)
