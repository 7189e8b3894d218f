#pragma once

#include <QString>

class QLabel;
class QWidget;

// The text view of a table cell or heading: centred and selectable with the pointer.
QLabel* dataCellText(const QString& text, QWidget* parent = nullptr);
QLabel* dataHeadingText(const QString& text, QWidget* parent = nullptr);
