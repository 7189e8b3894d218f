#pragma once

#include <QPointer>
#include <QWidget>

// Validates every enabled TextFormInput inside a form in one call, so each shows
// its error at once, and tells whether all passed. A refused form gives the
// keyboard focus to its first input in error, so a screen reader says the error.
class FormValidator {
public:
    explicit FormValidator(QWidget* form);

    bool validate() const;

    // Focuses the first input of `form` in Tab order that shows an error; false
    // when none does.
    static bool focusFirstError(QWidget* form);

private:
    QPointer<QWidget> form_;
};
