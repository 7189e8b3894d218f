/*
 * Renders an SVG into a transparent pixmap and then replaces its colours with one, keeping its
 * shape.
 */
#include "commons/controls/tinted_svg.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QSvgRenderer>

Q_LOGGING_CATEGORY(lcIcons, "quorix.icons")

QPixmap tintedSvg(const QString& resource, const QColor& color, QSize size, qreal devicePixelRatio)
{
    // A size of 20 at a ratio of 2 gives 40 pixels a side, while the painter still works in units
    // of 20.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    if (!renderer.isValid()) {
        qCWarning(lcIcons) << "image not loaded:" << resource;
        // The caller gets an empty picture of the right size.
        return pixmap;
    }
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    // SourceIn keeps the alpha already drawn, so soft edges stay soft.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), color);
    return pixmap;
}

QIcon tintedSvgIcon(const QString& resource, const QColor& color, QSize size)
{
    return QIcon(tintedSvg(resource, color, size));
}
