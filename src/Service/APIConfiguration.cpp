#include "Service/APIConfiguration.h"

#include "Foundation/Log.h"

#include <QHostAddress>

VANTU_LOGGING_CATEGORY(lcAPIConfiguration, "APIConfiguration")

namespace vantu {

QUrl APIConfiguration::builtInBaseURL()
{
    return QUrl(QStringLiteral("https://vantu.app"));
}

QUrl APIConfiguration::apiBaseURL()
{
    const QString configured = qEnvironmentVariable("VANTU_API_BASE_URL").trimmed();
    if (configured.isEmpty())
        return builtInBaseURL();
    const QUrl url(configured, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) {
        static bool warned = false;
        if (!warned) {
            warned = true;
            qCWarning(lcAPIConfiguration) << "VANTU_API_BASE_URL is not an absolute URL; using the built-in address";
        }
        return builtInBaseURL();
    }
    return url;
}

QUrl APIConfiguration::endpointURL(const QUrl& base, const QString& path)
{
    QUrl url = base;
    QString basePath = base.path(QUrl::FullyEncoded);
    QString endpoint = path;
    while (endpoint.startsWith(QLatin1Char('/')))
        endpoint.remove(0, 1);
    if (!basePath.endsWith(QLatin1Char('/')))
        basePath.append(QLatin1Char('/'));
    url.setPath(basePath + endpoint, QUrl::TolerantMode);
    return url;
}

bool APIConfiguration::mayCarryToken(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host();
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace vantu
