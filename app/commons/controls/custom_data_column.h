#pragma once

class QWidget;

// One column heading: the view shown in the heading row.
struct CustomDataColumn {
    QWidget* view = nullptr;
};
