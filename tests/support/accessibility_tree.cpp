/*
 * Walks the accessibility tree below a widget, either to report interactive objects that lack a
 * name or have an unsuitable role, or to find one object by role and name. Both entry points share
 * the same walk, which leaves out invalid and invisible objects with everything below them. A null
 * root gives an empty report or a null result.
 */
#include "accessibility_tree.h"

#include <QAccessibleActionInterface>
#include <QSet>
#include <QWidget>

namespace {

// The roles an interactive object may have: what a reader can announce and
// operate. A generic container, a pane or a plain label that takes the focus
// or a press is not among them.
const QSet<QAccessible::Role> interactiveRoles{
    QAccessible::Button,       QAccessible::CheckBox,     QAccessible::RadioButton,
    QAccessible::ComboBox,     QAccessible::EditableText, QAccessible::Link,
    QAccessible::PageTab,      QAccessible::Row,          QAccessible::Cell,
    QAccessible::ColumnHeader, QAccessible::List,         QAccessible::ListItem,
    QAccessible::MenuItem,     QAccessible::SpinBox,      QAccessible::ScrollBar,
    QAccessible::Table,        QAccessible::StaticText,   QAccessible::Dialog,
};

// Focus is enough to count. Otherwise the object must offer a press or toggle action, so one that
// has other actions alone is passed over.
bool isInteractive(QAccessibleInterface* object)
{
    if (object->state().focusable)
        return true;
    if (QAccessibleActionInterface* actions = object->actionInterface()) {
        const QStringList names = actions->actionNames();
        return names.contains(QAccessibleActionInterface::pressAction()) ||
               names.contains(QAccessibleActionInterface::toggleAction());
    }
    return false;
}

QString describe(QAccessibleInterface* object)
{
    // Accessible objects such as table cells may have no QObject behind them; they are shown with
    // "?" as type and an empty path.
    QObject* o = object->object();
    const QString type =
        o ? QString::fromLatin1(o->metaObject()->className()) : QStringLiteral("?");
    const QString name = o ? o->objectName() : QString();
    QString path = name;
    // Adds the nearest named ancestor: a QPushButton "save" inside "form" gives "form/save
    // (QPushButton, role 0x2b)".
    for (QObject* parent = o ? o->parent() : nullptr; parent && path.size() < 120;
         parent = parent->parent())
        if (!parent->objectName().isEmpty()) {
            path = parent->objectName() + QLatin1Char('/') + path;
            break;
        }
    return QStringLiteral("%1 (%2, role 0x%3)").arg(path, type).arg(int(object->role()), 0, 16);
}

// Visits a parent before its children, in child order. The depth limit of 60 ends the descent even
// if a tree refers back to itself.
template <class Visit> void walk(QAccessibleInterface* object, Visit&& visit, int depth = 0)
{
    if (!object || !object->isValid() || object->state().invisible || depth > 60)
        return;
    visit(object);
    const int count = object->childCount();
    for (int i = 0; i < count; ++i)
        walk(object->child(i), visit, depth + 1);
}

} // namespace

AccessibilityReport inspectAccessibility(QWidget* root)
{
    AccessibilityReport report;
    walk(QAccessible::queryAccessibleInterface(root), [&report](QAccessibleInterface* object) {
        if (!isInteractive(object))
            return;
        ++report.interactive;
        // One object can land in both lists, as the name and the role are checked separately.
        if (object->text(QAccessible::Name).trimmed().isEmpty())
            report.unnamed << describe(object);
        if (!interactiveRoles.contains(object->role()))
            report.unexpectedRoles << describe(object);
    });
    return report;
}

QAccessibleInterface* findAccessible(QWidget* root, QAccessible::Role role, const QString& name)
{
    QAccessibleInterface* found = nullptr;
    walk(QAccessible::queryAccessibleInterface(root), [&](QAccessibleInterface* object) {
        // The walk runs on after a match, so the test on found keeps the first one. The name must
        // match exactly, without trimming. Qt owns the returned interface, so the caller must not
        // delete it.
        if (!found && object->role() == role && object->text(QAccessible::Name) == name)
            found = object;
    });
    return found;
}
