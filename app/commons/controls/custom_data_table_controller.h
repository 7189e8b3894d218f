#pragma once

#include <QObject>

// Scroll state of one CustomDataTable: the horizontal offset and whether the
// content is wider than the space (the largest offset is above 0).
class CustomDataTableController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    int scrollOffset() const { return scrollOffset_; }
    bool scrollable() const { return scrollable_; }

    void setScrollMetrics(int offset, int maximumOffset);

signals:
    void changed();

private:
    int scrollOffset_ = 0;
    bool scrollable_ = false;
};
