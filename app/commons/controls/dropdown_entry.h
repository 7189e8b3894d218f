#pragma once

#include <QString>
#include <QVariant>

// One entry of a drop-down menu: the value it selects and the label shown.
struct DropdownEntry {
    QVariant value;
    QString label;
};
