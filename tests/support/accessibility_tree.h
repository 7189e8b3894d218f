#pragma once

#include <QAccessible>
#include <QStringList>

class QWidget;

// What a screen reader finds in a window: the interactive objects (those that
// take the focus or can be pressed) among the shown ones, and those it could
// not tell the user about: no name, or a role that does not fit.
struct AccessibilityReport {
    int interactive = 0;
    QStringList unnamed;
    QStringList unexpectedRoles;
};

// Walks Qt's accessibility tree from `root`, leaving out hidden subtrees.
AccessibilityReport inspectAccessibility(QWidget* root);

// The object of the tree under `root` whose name is `name` and role `role`, if any.
QAccessibleInterface* findAccessible(QWidget* root, QAccessible::Role role, const QString& name);
