#include "Dictation/BrowserURLDetector.h"

#include "Dictation/Graphemes.h"
#include "Foundation/Log.h"
#include "Platform/Accessibility.h"
#include "Platform/Workspace.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSet>

VANTU_LOGGING_CATEGORY(lcBrowserURLDetector, "BrowserURLDetector")

namespace vantu::BrowserURLDetector {

namespace {

QMutex tableMutex;

// Desktop-file ids of the browser families, and the window classes they fall back to.
QSet<QString>& browserTable()
{
    static QSet<QString> table = {
        // Firefox family
        QStringLiteral("firefox-esr"), QStringLiteral("firefox"), QStringLiteral("org.mozilla.firefox"),
        QStringLiteral("firefox_firefox"), QStringLiteral("firefox-developer-edition"),
        QStringLiteral("firefox-nightly"), QStringLiteral("org.mozilla.firefox_nightly"),
        QStringLiteral("Firefox-esr"), QStringLiteral("Firefox"), QStringLiteral("firefoxdeveloperedition"),
        QStringLiteral("librewolf"), QStringLiteral("io.gitlab.librewolf-community"),
        QStringLiteral("app.zen_browser.zen"), QStringLiteral("zen"),
        // Chromium family
        QStringLiteral("chromium"), QStringLiteral("Chromium"), QStringLiteral("chromium-browser"),
        QStringLiteral("org.chromium.Chromium"), QStringLiteral("google-chrome"), QStringLiteral("Google-chrome"),
        QStringLiteral("google-chrome-beta"), QStringLiteral("google-chrome-unstable"),
        QStringLiteral("com.google.Chrome"), QStringLiteral("brave-browser"), QStringLiteral("Brave-browser"),
        QStringLiteral("brave-browser-beta"), QStringLiteral("brave-browser-nightly"),
        QStringLiteral("com.brave.Browser"), QStringLiteral("microsoft-edge"), QStringLiteral("Microsoft-edge"),
        QStringLiteral("microsoft-edge-beta"), QStringLiteral("microsoft-edge-dev"),
        QStringLiteral("com.microsoft.Edge"), QStringLiteral("vivaldi-stable"), QStringLiteral("Vivaldi-stable"),
        QStringLiteral("com.vivaldi.Vivaldi"), QStringLiteral("opera"), QStringLiteral("Opera"),
        QStringLiteral("com.opera.Opera"), QStringLiteral("naver-whale"), QStringLiteral("Naver-whale"),
    };
    return table;
}

} // namespace

bool isBrowser(const QString& bundleID)
{
    QMutexLocker lock(&tableMutex);
    return browserTable().contains(bundleID);
}

void registerBrowserForTesting(const QString& bundleID)
{
    QMutexLocker lock(&tableMutex);
    browserTable().insert(bundleID);
}

std::optional<QString> activeTabURL(const QString& bundleID)
{
    if (!isBrowser(bundleID))
        return std::nullopt;
    return urlViaAccessibility(bundleID);
}

std::optional<QString> urlViaAccessibility(const QString& bundleID)
{
    const QList<RunningApplication> apps = Workspace::shared().runningApplications(bundleID);
    if (apps.isEmpty())
        return std::nullopt;
    const std::shared_ptr<AccessibleElement> window = Accessibility::shared().focusedWindow(apps.first().processID);
    if (!window)
        return std::nullopt;
    auto url = findURLInAXTree(*window, 0);
    if (url)
        qCDebug(lcBrowserURLDetector).noquote() << QStringLiteral("URL via AX: %1").arg(redacted(*url));
    return url;
}

namespace {

// Depth first, children in order. The shown document's address ends the search; the first address
// field on the way is kept in `field` for a browser that does not expose its document's address.
std::optional<QString> searchTree(AccessibleElement& element, int depth, std::optional<QString>& field)
{
    if (depth > maxSearchDepth)
        return std::nullopt;
    const AccessibleRole role = element.role();
    if (role == AccessibleRole::comboBox || role == AccessibleRole::textField) {
        if (!field) {
            const std::optional<QString> value = element.value();
            if (value && looksLikeURL(*value))
                field = normalizedURL(*value);
        }
        return std::nullopt;
    }
    if (role == AccessibleRole::webArea) {
        // The document's own address; its content is never searched, and the documents of tabs in
        // the background are passed over.
        if (!element.isShowing())
            return std::nullopt;
        const std::optional<QString> address = element.documentURL();
        if (address && looksLikeURL(*address))
            return normalizedURL(*address);
        return std::nullopt;
    }
    if (role == AccessibleRole::scrollArea && depth >= 3)
        return std::nullopt;
    const auto children = element.children();
    if (!children)
        return std::nullopt;
    for (const std::shared_ptr<AccessibleElement>& child : *children) {
        if (!child)
            continue;
        if (auto url = searchTree(*child, depth + 1, field))
            return url;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> findURLInAXTree(AccessibleElement& element, int depth)
{
    std::optional<QString> field;
    if (auto document = searchTree(element, depth, field))
        return document;
    return field;
}

bool looksLikeURL(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (Graphemes::count(trimmed) < 4)
        return false;
    if (trimmed.startsWith(QStringLiteral("http://")) || trimmed.startsWith(QStringLiteral("https://")))
        return true;
    static const QRegularExpression hostName(
        QStringLiteral("^[A-Za-z0-9][A-Za-z0-9-]*\\.(?:[A-Za-z0-9-]+\\.)*[A-Za-z]{2,}"));
    return hostName.match(trimmed).hasMatch();
}

QString normalizedURL(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QStringLiteral("http://")) || trimmed.startsWith(QStringLiteral("https://")))
        return trimmed;
    return QStringLiteral("https://") + trimmed;
}

} // namespace vantu::BrowserURLDetector
