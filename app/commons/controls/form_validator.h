#pragma once

class QWidget;

// After a refused submit, the keyboard focus goes to the form's first input in
// error, so a screen reader says the error.
namespace FormValidator {

// Focuses the first input of `form` in Tab order that shows an error; false
// when none does.
bool focusFirstError(QWidget* form);

} // namespace FormValidator
