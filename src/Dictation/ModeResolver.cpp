#include "Dictation/ModeResolver.h"

#include "Foundation/Log.h"
#include "Foundation/VantuError.h"
#include "Models/AppBinding.h"
#include "Models/DictationMode.h"
#include "Models/ModelContext.h"
#include "Models/URLBinding.h"

#include <QUrl>

#include <exception>

VANTU_LOGGING_CATEGORY(lcModeResolver, "ModeResolver")

namespace vantu {

std::optional<QString> ModeResolver::host(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString host = url.host(QUrl::FullyDecoded);
    if (host.isEmpty())
        return std::nullopt;
    return host.toLower();
}

bool ModeResolver::hostMatches(const QString& host, const QString& pattern)
{
    const QString lowered = pattern.toLower();
    return host == lowered || host.endsWith(QLatin1Char('.') + lowered);
}

std::optional<ModeResolver::Result> ModeResolver::resolve(const std::optional<QString>& bundleID,
                                                          const std::optional<QString>& url, ModelContext& context)
{
    // A store that cannot be read leaves no mode to choose.
    try {
        return resolveOrThrow(bundleID, url, context);
    } catch (const std::exception& error) {
        qCWarning(lcModeResolver).noquote() << QStringLiteral("Failed to read the modes: %1").arg(describe(error));
        return std::nullopt;
    }
}

std::optional<ModeResolver::Result> ModeResolver::resolveOrThrow(const std::optional<QString>& bundleID,
                                                                 const std::optional<QString>& url,
                                                                 ModelContext& context)
{
    FetchDescriptor descriptor;
    descriptor.sortBy = {SortDescriptor::forward(QStringLiteral("sortOrder"))};
    const QList<std::shared_ptr<DictationMode>> modes = context.fetch<DictationMode>(descriptor);

    const std::optional<QString> host = url ? ModeResolver::host(*url) : std::nullopt;

    QList<std::shared_ptr<DictationMode>> candidates;
    for (const auto& mode : modes) {
        if (mode->isEnabled())
            candidates.append(mode);
    }

    for (const auto& mode : candidates) {
        const QList<std::shared_ptr<URLBinding>> urlBindings = mode->urlBindings();
        const QList<std::shared_ptr<AppBinding>> appBindings = mode->appBindings();

        std::shared_ptr<URLBinding> urlMatch;
        if (host) {
            for (const auto& binding : urlBindings) {
                if (hostMatches(*host, binding->pattern())) {
                    urlMatch = binding;
                    break;
                }
            }
        }
        std::shared_ptr<AppBinding> appMatch;
        if (bundleID) {
            for (const auto& binding : appBindings) {
                if (binding->bundleID() == *bundleID) {
                    appMatch = binding;
                    break;
                }
            }
        }

        if (urlBindings.isEmpty() && !appBindings.isEmpty()) {
            if (appMatch)
                return Result{mode, MatchReason::appBinding(appMatch->bundleID())};
        } else if (!urlBindings.isEmpty() && appBindings.isEmpty()) {
            if (urlMatch)
                return Result{mode, MatchReason::urlBinding(urlMatch->pattern())};
        } else if (!urlBindings.isEmpty() && !appBindings.isEmpty()) {
            if (urlMatch && appMatch)
                return Result{mode, MatchReason::urlAndAppBinding(urlMatch->pattern(), appMatch->bundleID())};
        }
    }

    for (const auto& mode : candidates) {
        if (mode->isDefault())
            return Result{mode, MatchReason::defaultMode()};
    }
    return std::nullopt;
}

} // namespace vantu
