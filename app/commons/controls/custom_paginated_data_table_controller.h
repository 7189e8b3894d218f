#pragma once

#include <QObject>

// Scroll state of one CustomPaginatedDataTable: the horizontal offset.
class CustomPaginatedDataTableController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    int scrollOffset() const { return scrollOffset_; }
    void setScrollOffset(int offset) { scrollOffset_ = offset; }

private:
    int scrollOffset_ = 0;
};
