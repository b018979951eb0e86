#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace vantu {

// Draws the interface's symbols by their stored names ("gearshape", "person.fill" …): each name is
// an SVG bundled under :/symbols, drawn in one colour (the SVGs are black on transparent and are
// tinted to the colour asked). A name without a bundled SVG (a mode icon synced from another
// machine, say) draws the fallback glyph, so a view never shows a hole. Nothing is read from the
// desktop's icon theme. GUI thread only: parsed SVGs are cached without a lock.
class SymbolProvider {
public:
    // True when `name` has a bundled SVG.
    static bool contains(const QString& name);
    // Every bundled symbol name, sorted.
    static QStringList names();

    // The symbol (or the fallback glyph) in a square of `size` device-independent pixels, tinted
    // to `color`, for a device pixel ratio of `devicePixelRatio`.
    static QPixmap pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio = 1.0);
    // The same as an icon, for buttons and menus.
    static QIcon icon(const QString& name, int size, const QColor& color);
    // Paints the symbol centred in `rect` (the largest square that fits).
    static void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color);

    // The artwork under :/symbols/artwork ("MenuBarIcon", "MenuBarIcon-Beta", "SidebarLogo",
    // "AppIcon") in its own colours; an empty pixmap for an unknown name.
    static QPixmap artwork(const QString& name, QSize size, qreal devicePixelRatio = 1.0);
    // Artwork drawn as a template, black on transparent, in one colour (the menu-bar icons, which
    // take the colour of the panel's text): a square of `size`, tinted to `color`.
    static QPixmap templateArtwork(const QString& name, int size, const QColor& color, qreal devicePixelRatio = 1.0);
};

} // namespace vantu
