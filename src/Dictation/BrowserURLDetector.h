#pragma once

#include <QString>
#include <optional>

namespace vantu {

class AccessibleElement;

// The address of the active tab of a web browser, read from its accessibility tree: the document's
// address where the browser exposes it, else the text of its address field. The lookups ask the
// workspace and the accessibility trees: they belong to the desktop queue (DesktopQueue).
namespace BrowserURLDetector {

// Depths 0 to this one below the window are searched. Measured with the test desktop's browsers:
// Firefox ESR puts its address field and the tab's document at depth 4, Chromium its document at 6
// and its address field at 7; two levels of margin for other versions and Chromium-family browsers.
inline constexpr int maxSearchDepth = 9;

// The active tab's address, for the browsers of the browser table; absent for any other
// application and whenever it cannot be read.
std::optional<QString> activeTabURL(const QString& bundleID);
// Searches the focused window of the first running application with this identifier.
std::optional<QString> urlViaAccessibility(const QString& bundleID);
// Depth-first search below `element` for the address of the document on screen, else the first
// address field (web content is never searched).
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
