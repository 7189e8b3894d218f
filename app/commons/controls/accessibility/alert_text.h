#pragma once

#include <QString>
#include <optional>

class QLabel;

// A line that reports why a form was refused: screen readers find it as an
// alert and say it when a new message appears in it.
namespace AlertText {

void mark(QLabel* label);
bool isMarked(const QLabel* label);
// Shows the message (hides the line for none or an empty one).
void show(QLabel* label, const std::optional<QString>& message);

} // namespace AlertText
