#pragma once

#include <QString>
#include <optional>

class QLabel;

// A message under a form in the field error colour, hidden while it has no text.
QLabel* formErrorLine(const QString& objectName);
void showFormErrorLine(QLabel* line, const std::optional<QString>& message);
