#pragma once

#include <QAccessibleWidget>

class DropdownMenuLabelVertical;

// What assistive technologies see of a drop-down: a combo box named by its
// label, whose value is its text, that completes what is typed when it takes
// typing, says whether its list is open, carries its error text as
// description and offers to open the list.
class DropdownAccessible : public QAccessibleWidget {
public:
    explicit DropdownAccessible(QWidget* edit);

    // Installed once with QAccessible::installFactory; answers for DropdownEdit.
    static QAccessibleInterface* factory(const QString& className, QObject* object);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    DropdownMenuLabelVertical* dropdown() const;
};
