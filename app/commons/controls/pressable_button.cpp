/*
 * Turns Return and Enter into an animated click and leaves other keys to QAbstractButton.
 */
#include "commons/controls/pressable_button.h"

#include <QKeyEvent>

void PressableButton::keyPressEvent(QKeyEvent* event)
{
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, so that one modifier is let through.
    if (returnKey && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && isEnabled()) {
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
