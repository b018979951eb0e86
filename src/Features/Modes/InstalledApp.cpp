#include "Features/Modes/InstalledApp.h"

#include "Platform/InstalledApplications.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QThreadPool>

#include <algorithm>

namespace vantu {

namespace {

constexpr int appIconSize = 32;

QList<InstalledApp>& cache()
{
    static QList<InstalledApp> apps;
    return apps;
}

} // namespace

void InstalledApp::preloadAll()
{
    QThreadPool::globalInstance()->start([] {
        QList<InstalledApp> apps = scanApplicationFolders();
        QObject* gui = QCoreApplication::instance();
        if (gui == nullptr)
            return;
        QMetaObject::invokeMethod(
            gui,
            [apps = std::move(apps)]() mutable {
                // QIcon belongs to the GUI thread.
                for (InstalledApp& app : apps)
                    app.icon = iconNamed(app.iconName);
                setCachedApps(std::move(apps));
            },
            Qt::QueuedConnection);
    });
}

QList<InstalledApp> InstalledApp::scanApplicationFolders()
{
    QList<InstalledApp> apps;
    for (const ApplicationEntry& entry : InstalledApplications::shared().applications())
        apps.append({entry.bundleID, entry.name, entry.icon, {}});
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(apps.begin(), apps.end(), [&collator](const InstalledApp& a, const InstalledApp& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return apps;
}

const QList<InstalledApp>& InstalledApp::cachedApps()
{
    return cache();
}

void InstalledApp::setCachedApps(QList<InstalledApp> apps)
{
    cache() = std::move(apps);
}

std::optional<QPixmap> InstalledApp::appIcon(const QString& bundleID, qreal devicePixelRatio)
{
    const auto entry = InstalledApplications::shared().application(bundleID);
    if (!entry)
        return std::nullopt;
    const QIcon icon = iconNamed(entry->icon);
    if (icon.isNull())
        return std::nullopt;
    const QSize logical(appIconSize, appIconSize);
    const QPixmap drawn = icon.pixmap(logical, devicePixelRatio);
    if (drawn.isNull())
        return std::nullopt;
    const QSize pixels = logical * devicePixelRatio;
    if (drawn.size() == pixels)
        return drawn;
    // A theme without a large enough size gives a smaller picture, and a file may not be square:
    // scale it to fit and centre it.
    QPixmap sized(pixels);
    sized.fill(Qt::transparent);
    {
        QPixmap scaled = drawn.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(1.0);  // placed in device pixels
        QPainter painter(&sized);
        painter.drawPixmap((pixels.width() - scaled.width()) / 2, (pixels.height() - scaled.height()) / 2, scaled);
    }
    sized.setDevicePixelRatio(devicePixelRatio);
    return sized;
}

QIcon InstalledApp::iconNamed(const QString& iconName)
{
    QIcon icon;
    if (QDir::isAbsolutePath(iconName)) {
        if (QFileInfo(iconName).isFile())
            icon = QIcon(iconName);
    } else if (!iconName.isEmpty()) {
        QString name = iconName;
        for (const char* extension : {".png", ".svg", ".xpm"}) {
            if (name.endsWith(QLatin1String(extension)))
                name.chop(qsizetype(strlen(extension)));
        }
        icon = QIcon::fromTheme(name);
    }
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
    return icon;
}

} // namespace vantu
