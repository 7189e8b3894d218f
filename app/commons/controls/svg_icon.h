#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QToolButton;
class QWidget;

// A flat round button showing one of the resource icons in a colour, with a
// hand cursor and a tooltip.
QToolButton* svgIconButton(const QString& resource, const QColor& colour, int size,
                           const QString& tooltip, QWidget* parent = nullptr);

// A resource icon as a picture of the given side.
QLabel* svgIconLabel(const QString& resource, const QColor& colour, int size,
                     QWidget* parent = nullptr);
