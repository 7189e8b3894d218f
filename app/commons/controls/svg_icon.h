#pragma once

#include <QColor>
#include <QString>

class QLabel;
class IconButton;
class QWidget;

// A flat round button showing one of the resource icons in a colour, with a
// hand cursor, a tooltip and the kit's focus mark.
IconButton* svgIconButton(const QString& resource, const QColor& colour, int size,
                          const QString& tooltip, QWidget* parent = nullptr);

// A resource icon as a picture of the given side.
QLabel* svgIconLabel(const QString& resource, const QColor& colour, int size,
                     QWidget* parent = nullptr);
