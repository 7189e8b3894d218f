/*
 * Gives a submit button its Ctrl+Return and Ctrl+Enter shortcuts, scoped to the form around it.
 * byCtrlReturn() only attaches a filter object; the shortcuts are created at the button's first
 * show event, when formOf() can walk its final chain of parents.
 */
#include "commons/controls/form_submit.h"

#include "commons/controls/back_navigation.h"
#include "commons/controls/default_modal.h"

#include <QAbstractButton>
#include <QEvent>
#include <QShortcut>

namespace {

// The dialog holding `widget`, or else the screen: the widget whose parent
// shows the screens.
QWidget* formOf(QWidget* widget)
{
    // The nearest match wins, so a button in a dialog opened over a screen gets the dialog.
    for (QWidget* step = widget; step; step = step->parentWidget()) {
        if (qobject_cast<DefaultModal*>(step) ||
            (step->parentWidget() && dynamic_cast<BackNavigation*>(step->parentWidget())))
            return step;
    }
    return widget->window();
}

// Puts the shortcuts on the form once the button is shown in it.
class SubmitShortcuts : public QObject {
public:
    explicit SubmitShortcuts(QAbstractButton* submit)
        : QObject(submit)
        , submit_(submit)
    {
        submit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == submit_) {
            // Done once: a second pair from a later show would make the keys ambiguous, and Qt
            // would then activate neither.
            submit_->removeEventFilter(this);
            QWidget* form = formOf(submit_);
            for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return),
                                             QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
                auto* shortcut =
                    new QShortcut(keys, form, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
                connect(shortcut, &QShortcut::activated, submit_, [submit = submit_] {
                    // The shortcut belongs to the form and still fires while the button is hidden
                    // or disabled, so both are checked at each press.
                    if (submit->isVisible() && submit->isEnabled())
                        submit->animateClick();
                });
                // The form can outlive the button, so the shortcuts are removed along with it.
                connect(submit_, &QObject::destroyed, shortcut, &QObject::deleteLater);
            }
        }
        return false;
    }

private:
    QAbstractButton* submit_;
};

} // namespace

void FormSubmit::byCtrlReturn(QAbstractButton* submit)
{
    // Owned by the button as its QObject parent, hence no pointer is kept.
    new SubmitShortcuts(submit);
}
