#include "commons/controls/form_validator.h"

#include "commons/controls/text_form_input.h"

FormValidator::FormValidator(QWidget* form)
    : form_(form)
{
}

bool FormValidator::validate() const
{
    if (!form_)
        return false;
    bool valid = true;
    for (TextFormInput* input : form_->findChildren<TextFormInput*>())
        if (input->isEnabled())
            valid = input->validate() && valid;
    return valid;
}
