#include "Platform/Fake/FakeOutputVolume.h"

namespace vantu {

std::optional<QString> FakeOutputVolume::defaultOutputDevice()
{
    std::lock_guard lock(m_mutex);
    return m_default;
}

std::optional<bool> FakeOutputVolume::isMuted(const QString& device)
{
    std::lock_guard lock(m_mutex);
    if (!m_devices.contains(device))
        return std::nullopt;
    return m_devices.value(device).muted;
}

bool FakeOutputVolume::setMuted(const QString& device, bool muted)
{
    std::lock_guard lock(m_mutex);
    if (!m_devices.contains(device))
        return false;
    m_devices[device].muted = muted;
    ++m_writes;
    return true;
}

std::optional<QList<float>> FakeOutputVolume::channelVolumes(const QString& device)
{
    std::lock_guard lock(m_mutex);
    if (!m_devices.contains(device) || m_devices.value(device).volumes.isEmpty())
        return std::nullopt;
    return m_devices.value(device).volumes;
}

bool FakeOutputVolume::setChannelVolumes(const QString& device, const QList<float>& volumes)
{
    std::lock_guard lock(m_mutex);
    if (!m_devices.contains(device) || m_devices.value(device).volumes.size() != volumes.size())
        return false;
    m_devices[device].volumes = volumes;
    ++m_writes;
    return true;
}

void FakeOutputVolume::setDevice(const QString& name, Device device)
{
    std::lock_guard lock(m_mutex);
    m_devices.insert(name, std::move(device));
}

FakeOutputVolume::Device FakeOutputVolume::device(const QString& name) const
{
    std::lock_guard lock(m_mutex);
    return m_devices.value(name);
}

void FakeOutputVolume::setDefaultDevice(std::optional<QString> name)
{
    std::lock_guard lock(m_mutex);
    m_default = std::move(name);
}

int FakeOutputVolume::writeCount() const
{
    std::lock_guard lock(m_mutex);
    return m_writes;
}

} // namespace vantu
