#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// Draws a single-colour SVG image from the resources in the given colour, at
// the given logical size and the screen's pixel density.
QPixmap tintedSvg(const QString& resource, const QColor& color, QSize size,
                  qreal devicePixelRatio = 2.0);
QIcon tintedSvgIcon(const QString& resource, const QColor& color, QSize size);
