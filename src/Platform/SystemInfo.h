#pragma once

#include <QString>
#include <optional>

namespace vantu {

// Facts about the machine that the service is told with each request. Each read may touch the file
// system; callers keep the values.
namespace SystemInfo {

// The operating system's version as up to three numbers ("12.8" reads as {12, 8, 0}); none when it
// cannot be read.
struct OSVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
};
std::optional<OSVersion> osVersion();
// The machine's model name as the firmware reports it; none when it cannot be read.
std::optional<QString> hardwareModel();
// The processor's marketing name; none when it cannot be read.
std::optional<QString> cpuBrand();
// Installed physical memory in bytes; 0 when it cannot be read.
quint64 physicalMemoryBytes();

// The parsers behind the readers above, for the texts of /etc/debian_version, /etc/os-release and
// /proc/cpuinfo.
std::optional<OSVersion> parseVersion(const QString& text);
std::optional<OSVersion> parseOSVersion(const QString& debianVersion, const QString& osRelease);
std::optional<QString> parseCPUBrand(const QString& cpuinfo);

} // namespace SystemInfo
} // namespace vantu
