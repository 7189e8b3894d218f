#pragma once

#include <QLineEdit>

// The text of a drop-down. A class of its own so that the accessibility layer
// presents it as the combo box it is (DropdownAccessible), not as a plain
// text field.
class DropdownEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
};
