#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// A label in a font and colour; selectable ones can be selected and copied
// with the pointer and the keyboard.
enum class Selectable { no, yes };
QLabel* styledLabel(const QString& text, const QFont& font, const QColor& colour,
                    Selectable selectable = Selectable::no, QWidget* parent = nullptr);
