#include "Widgets/SymbolProvider.h"

#include <QCache>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <memory>

namespace vantu {

namespace {

const QString symbolPrefix = QStringLiteral(":/symbols/");
const QString fallbackPath = QStringLiteral(":/symbols/fallback/questionmark.square.dashed.svg");

// The bundled SVG of `name` under `folder` (the symbols themselves, or "artwork/"), none when it
// has none. Names are plain words joined by dots; anything else (a path, an empty name) is unknown.
QString bundledPath(const QString& folder, const QString& name)
{
    if (name.isEmpty() || name.contains(u'/') || name.startsWith(u'.'))
        return {};
    const QString path = symbolPrefix + folder + name + QStringLiteral(".svg");
    return QFile::exists(path) ? path : QString();
}

QString symbolPath(const QString& name)
{
    return bundledPath({}, name);
}

QString artworkPath(const QString& name)
{
    return bundledPath(QStringLiteral("artwork/"), name);
}

// Parsed SVGs, kept per path: the views ask for the same few symbols on every paint.
QSvgRenderer* renderer(const QString& path)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    auto found = cache.constFind(path);
    if (found != cache.constEnd())
        return found->get();
    auto created = std::make_shared<QSvgRenderer>(path);
    if (!created->isValid())
        created.reset();
    cache.insert(path, created);
    return created.get();
}

// `path` rendered into a square of `pixels` with every painted pixel's colour replaced by `color`,
// keeping its coverage. Kept per path, size and colour: views paint the same few symbols again on
// every hover and repaint.
QImage tintedLayer(QSvgRenderer& svg, const QString& path, const QSize& pixels, const QColor& color)
{
    static QCache<QString, QImage> cache(4 * 1024);  // cost in KiB
    const QString key = QStringLiteral("%1|%2|%3").arg(path).arg(pixels.width()).arg(color.rgba(), 0, 16);
    if (const QImage* cached = cache.object(key))
        return *cached;
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        svg.render(&layerPainter, QRectF(QPointF(0, 0), QSizeF(pixels)));
        layerPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        layerPainter.fillRect(layer.rect(), color);
    }
    cache.insert(key, new QImage(layer), std::max<qsizetype>(1, layer.sizeInBytes() / 1024));
    return layer;
}

// Paints `path` tinted to `color`, centred and aspect-kept in `rect`.
void paintTinted(QPainter& painter, const QRectF& rect, const QString& path, const QColor& color)
{
    QSvgRenderer* svg = renderer(path);
    if (svg == nullptr || rect.isEmpty())
        return;
    const qreal side = std::min(rect.width(), rect.height());
    const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(static_cast<int>(std::ceil(side * ratio)), static_cast<int>(std::ceil(side * ratio)));
    QImage layer = tintedLayer(*svg, path, pixels, color);
    layer.setDevicePixelRatio(ratio);
    painter.drawImage(square, layer);
}

} // namespace

bool SymbolProvider::contains(const QString& name)
{
    return !symbolPath(name).isEmpty();
}

QStringList SymbolProvider::names()
{
    QStringList result;
    const QStringList files = QDir(symbolPrefix).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    for (const QString& file : files)
        result.append(file.chopped(4));
    return result;
}

QPixmap SymbolProvider::pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio)
{
    const int pixels = static_cast<int>(std::ceil(size * devicePixelRatio));
    QPixmap result(pixels, pixels);
    result.setDevicePixelRatio(devicePixelRatio);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    paint(painter, QRectF(0, 0, size, size), name, color);
    return result;
}

QIcon SymbolProvider::icon(const QString& name, int size, const QColor& color)
{
    QIcon result;
    result.addPixmap(pixmap(name, size, color, 1.0));
    result.addPixmap(pixmap(name, size, color, 2.0));
    return result;
}

void SymbolProvider::paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color)
{
    const QString path = symbolPath(name);
    paintTinted(painter, rect, path.isEmpty() ? fallbackPath : path, color);
}

QPixmap SymbolProvider::artwork(const QString& name, QSize size, qreal devicePixelRatio)
{
    const QString path = artworkPath(name);
    QSvgRenderer* svg = path.isEmpty() ? nullptr : renderer(path);
    if (svg == nullptr)
        return {};
    QPixmap result(QSize(static_cast<int>(std::ceil(size.width() * devicePixelRatio)),
                         static_cast<int>(std::ceil(size.height() * devicePixelRatio))));
    result.fill(Qt::transparent);
    {
        QPainter painter(&result);
        painter.setRenderHint(QPainter::Antialiasing);
        svg->render(&painter, QRectF(QPointF(0, 0), QSizeF(result.size())));
    }
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

QPixmap SymbolProvider::templateArtwork(const QString& name, int size, const QColor& color, qreal devicePixelRatio)
{
    const QString path = artworkPath(name);
    if (path.isEmpty())
        return {};
    const int pixels = static_cast<int>(std::ceil(size * devicePixelRatio));
    QPixmap result(pixels, pixels);
    result.setDevicePixelRatio(devicePixelRatio);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    paintTinted(painter, QRectF(0, 0, size, size), path, color);
    return result;
}

} // namespace vantu
