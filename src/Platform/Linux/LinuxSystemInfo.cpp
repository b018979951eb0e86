#include "Platform/SystemInfo.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <unistd.h>

namespace vantu::SystemInfo {
namespace {

QString readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(64 * 1024));
}

} // namespace

std::optional<OSVersion> parseVersion(const QString& text)
{
    // One to three dot-separated decimal numbers, nothing else ("12", "12.8", "22.04").
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,9})(?:\\.(\\d{1,9}))?(?:\\.(\\d{1,9}))?$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    OSVersion version;
    version.major = match.captured(1).toInt();
    version.minor = match.captured(2).isEmpty() ? 0 : match.captured(2).toInt();
    version.patch = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    return version;
}

std::optional<OSVersion> parseOSVersion(const QString& debianVersion, const QString& osRelease)
{
    if (auto version = parseVersion(debianVersion))
        return version;
    const QStringList lines = osRelease.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (!line.startsWith(QLatin1String("VERSION_ID=")))
            continue;
        QString value = line.mid(int(qstrlen("VERSION_ID="))).trimmed();
        if (value.size() >= 2 && (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\'')))
            && value.endsWith(value.front()))
            value = value.mid(1, value.size() - 2);
        return parseVersion(value);
    }
    return std::nullopt;
}

std::optional<QString> parseCPUBrand(const QString& cpuinfo)
{
    const QStringList lines = cpuinfo.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const int colon = int(line.indexOf(QLatin1Char(':')));
        if (colon < 0 || line.left(colon).trimmed() != QLatin1String("model name"))
            continue;
        const QString value = line.mid(colon + 1).simplified();
        if (!value.isEmpty())
            return value;
    }
    return std::nullopt;
}

std::optional<OSVersion> osVersion()
{
    return parseOSVersion(readSmallFile(QStringLiteral("/etc/debian_version")),
                          readSmallFile(QStringLiteral("/etc/os-release")));
}

std::optional<QString> hardwareModel()
{
    const QString model = readSmallFile(QStringLiteral("/sys/class/dmi/id/product_name")).simplified();
    if (model.isEmpty())
        return std::nullopt;
    return model;
}

std::optional<QString> cpuBrand()
{
    return parseCPUBrand(readSmallFile(QStringLiteral("/proc/cpuinfo")));
}

quint64 physicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return quint64(pages) * quint64(pageSize);
}

} // namespace vantu::SystemInfo
