/*
 * Moves the keyboard focus by hand around changes to widgets, working from the application's focus
 * widget and Qt's focus chain.
 */
#include "commons/controls/focus_handover.h"

#include <QApplication>
#include <QWidget>

bool FocusHandover::holds(const QWidget* area)
{
    const QWidget* focused = QApplication::focusWidget();
    return area && focused && (focused == area || area->isAncestorOf(focused));
}

void FocusHandover::giveTo(QWidget* area)
{
    // The focus chain is a ring through the whole window, so the walk ends when it is back at
    // area.
    for (QWidget* next = area->nextInFocusChain(); next != area; next = next->nextInFocusChain()) {
        if (area->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
            next->isEnabled() && next->isVisibleTo(area) && !next->focusProxy()) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    area->setFocus(Qt::OtherFocusReason);
}

void FocusHandover::setEnabled(QWidget* control, bool enabled)
{
    QWidget* parent = control->parentWidget();
    if (!enabled && parent && control->hasFocus())
        parent->setFocus(Qt::OtherFocusReason);
    control->setEnabled(enabled);
    // The focus returns only if the parent still has it; a user who has moved elsewhere is left
    // there.
    if (enabled && parent && parent->hasFocus())
        control->setFocus(Qt::OtherFocusReason);
}
