#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace vantu {

class DictationMode;
class ModelContext;

// Chooses the dictation mode for the application the user is working in (and, in a browser, the
// site of its active tab) from the modes and their bindings in the store.
class ModeResolver {
public:
    // Why a mode was chosen.
    struct MatchReason {
        enum class Kind { urlAndAppBinding, urlBinding, appBinding, defaultMode };
        Kind kind = Kind::defaultMode;
        // urlAndAppBinding and urlBinding: the matching URL binding's pattern, as stored.
        QString url;
        // urlAndAppBinding and appBinding: the matching application binding's bundle id.
        QString app;

        static MatchReason urlAndAppBinding(QString url, QString app) { return {Kind::urlAndAppBinding, std::move(url), std::move(app)}; }
        static MatchReason urlBinding(QString pattern) { return {Kind::urlBinding, std::move(pattern), {}}; }
        static MatchReason appBinding(QString bundleID) { return {Kind::appBinding, {}, std::move(bundleID)}; }
        static MatchReason defaultMode() { return {Kind::defaultMode, {}, {}}; }

        friend bool operator==(const MatchReason&, const MatchReason&) = default;
    };

    struct Result {
        std::shared_ptr<DictationMode> mode;
        MatchReason matchReason;
    };

    // The first enabled mode (by ascending `sortOrder`) whose bindings match, else the first
    // enabled default mode, else none. A mode with only application bindings needs the application
    // to match, with only URL bindings the host, with both kinds both. Never throws, never writes.
    static std::optional<Result> resolve(const std::optional<QString>& bundleID, const std::optional<QString>& url,
                                         ModelContext& context);

    // The lower-cased host of `address`, or none when it does not parse as a URL with a host.
    static std::optional<QString> host(const QString& address);
    // Whether `host` (lower case) is `pattern` (lower-cased, untrimmed) or a sub-domain of it.
    static bool hostMatches(const QString& host, const QString& pattern);

    ModeResolver() = delete;

private:
    static std::optional<Result> resolveOrThrow(const std::optional<QString>& bundleID,
                                                const std::optional<QString>& url, ModelContext& context);
};

} // namespace vantu
