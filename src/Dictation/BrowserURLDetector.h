#pragma once

#include <QString>
#include <optional>

namespace vantu {

class AccessibleElement;

// The address of the active tab of a web browser, read from its accessibility tree: the document's
// address where the browser exposes it, else the text of its address field. The lookups ask the
// workspace and the accessibility trees: they belong to the desktop queue (DesktopQueue).
namespace BrowserURLDetector {

// Depths 0 to this one below the window are searched.
inline constexpr int maxSearchDepth = 6;

// The active tab's address, for the browsers of the browser table; absent for any other
// application and whenever it cannot be read.
std::optional<QString> activeTabURL(const QString& bundleID);
// Searches the focused window of the first running application with this identifier.
std::optional<QString> urlViaAccessibility(const QString& bundleID);
// Depth-first search for an address field below `element` (web content is never searched).
std::optional<QString> findURLInAXTree(AccessibleElement& element, int depth);

// True when the text is an address or begins with a host name.
bool looksLikeURL(const QString& text);
// The trimmed text, with "https://" in front unless it has an http(s) scheme.
QString normalizedURL(const QString& text);

// True for the identifiers of the browser table.
bool isBrowser(const QString& bundleID);
// Adds an identifier to the browser table for the rest of the process. Tests only.
void registerBrowserForTesting(const QString& bundleID);

} // namespace BrowserURLDetector
} // namespace vantu
