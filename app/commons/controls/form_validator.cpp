/*
 * Collects the enabled, visible inputs that show an error and focuses the first of them in Tab
 * order.
 */
#include "commons/controls/form_validator.h"

#include "commons/controls/text_form_input.h"

#include <QLineEdit>
#include <QWidget>

bool FormValidator::focusFirstError(QWidget* form)
{
    QList<QWidget*> inError;
    for (TextFormInput* input : form->findChildren<TextFormInput*>())
        if (input->isEnabled() && input->isVisibleTo(form) && input->errorMessage())
            inError << input->lineEdit();
    if (inError.isEmpty())
        return false;
    QWidget* first = inError.first();
    // findChildren() follows the object tree, not the Tab order, so the circular focus chain is
    // walked until it returns to the form.
    for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain())
        if (inError.contains(w)) {
            first = w;
            break;
        }
    first->setFocus(Qt::OtherFocusReason);
    return true;
}
