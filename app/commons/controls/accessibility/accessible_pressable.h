#pragma once

#include <QAccessibleWidget>
#include <functional>

// The accessible side of a widget the kit paints itself and the mouse presses:
// a role of its own and a press action that does what a click does.
class AccessiblePressable : public QAccessibleWidget {
public:
    AccessiblePressable(QWidget* widget, QAccessible::Role role, std::function<void()> press);

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    std::function<void()> press_;
};
