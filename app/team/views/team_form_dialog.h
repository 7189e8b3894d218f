#pragma once

#include "commons/controls/button.h"

class TextFormInput;
class QWidget;

// A dialog of one text input over the screen's window: Enter in the input
// presses its confirm button. The dialog owns the input and its state object.
void openTeamFormDialog(QWidget* screen, const QString& title, TextFormInput* input, QObject* state,
                        const QString& cancelText, const QString& confirmText,
                        Button::Action onConfirm);
