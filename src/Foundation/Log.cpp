#include "Foundation/Log.h"

#include "Foundation/AppInfo.h"

namespace vantu {

QString logSubsystem()
{
    return AppInfo::bundleIdentifier();
}

bool logPrivateValues()
{
    static const bool enabled = qEnvironmentVariable("VANTU_LOG_PRIVATE") == QLatin1String("1");
    return enabled;
}

QString redacted(const QString& text)
{
    return logPrivateValues() ? text : QStringLiteral("<private>");
}

} // namespace vantu

QDebug operator<<(QDebug debug, const vantu::Private& value)
{
    if (!vantu::logPrivateValues()) {
        QDebugStateSaver saver(debug);
        debug.noquote() << "<private>";
        return debug;
    }
    if (value.value.metaType().id() == QMetaType::QString)
        return debug << value.value.toString();
    return debug << value.value;
}
