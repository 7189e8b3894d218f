#pragma once

#include <QPointer>
#include <QWidget>

// Validates every enabled TextFormInput inside a form in one call, so each shows
// its error at once, and tells whether all passed.
class FormValidator {
public:
    explicit FormValidator(QWidget* form);

    bool validate() const;

private:
    QPointer<QWidget> form_;
};
