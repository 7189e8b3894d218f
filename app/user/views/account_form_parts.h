#pragma once

#include <QString>
#include <functional>
#include <optional>

class CustomElevatedButton;
class QLabel;
class QVBoxLayout;
class QWidget;
class TextFormInput;

// The pieces the account screens are made of, drawn alike on every screen.
namespace AccountFormParts {

inline constexpr int titleGap = 12;
inline constexpr int sectionGap = 36;
inline constexpr int fieldGap = 18;

// The 50-pixel title and the subtitle under it.
void addHeading(QVBoxLayout* column, const QString& title, const QString& subtitle);

// A label that focuses the input when clicked, then the input 5 pixels below.
void addField(QVBoxLayout* column, const QString& label, TextFormInput* input);

// The general message of a refused submit, in the field error colour; hidden
// until it has a text.
QLabel* generalMessage(const QString& objectName);
void showGeneralMessage(QLabel* label, const std::optional<QString>& message);

// The full-width submit button.
CustomElevatedButton* submitButton(const QString& objectName, const QString& text,
                                   std::function<void()> action);

// "Message " followed by a link, centred.
QWidget* switchLine(const QString& message, const QString& link, const QString& linkName,
                    std::function<void()> action);

} // namespace AccountFormParts
