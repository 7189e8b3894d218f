#pragma once

#include <QObject>

// The active section of the home frame, shared by the frame and its rail.
class TabController : public QObject {
    Q_OBJECT
public:
    explicit TabController(int activeIndex, QObject* parent = nullptr)
        : QObject(parent)
        , activeIndex_(activeIndex)
    {
    }

    int activeIndex() const { return activeIndex_; }

    void setActiveIndex(int index)
    {
        if (index == activeIndex_)
            return;
        activeIndex_ = index;
        emit activeIndexChanged(index);
    }

signals:
    void activeIndexChanged(int index);

private:
    int activeIndex_;
};
