/*
 * Wraps one text input in a modal, so that callers supply just the input, its state object and the
 * confirm action.
 */
#include "team/views/team_form_dialog.h"

#include "commons/controls/default_modal.h"
#include "commons/controls/text_form_input.h"

#include <QPointer>

void openTeamFormDialog(QWidget* screen, const QString& title, TextFormInput* input, QObject* state,
                        const QString& cancelText, const QString& confirmText,
                        Button::Action onConfirm)
{
    auto* modal = new DefaultModal(screen->window(), title, QString(), cancelText, confirmText,
                                   input, false, std::move(onConfirm));
    state->setParent(modal);
    QPointer<Button> confirm = modal->findChild<Button*>(QStringLiteral("DefaultModalConfirm"));
    input->setOnFieldSubmitted([confirm] {
        // Enter goes through the button itself, so it submits nothing while the button is disabled
        // or gone.
        if (confirm && confirm->isEnabled())
            confirm->click();
    });
    modal->open();
    input->setFocus(Qt::OtherFocusReason);
}
