#pragma once

#include <QWidget>

// The welcome page of a user without builds: three cards (start a build, link a
// developer account, link an application) and the line that leads to the
// tutorials.
class BuildsListEmpty : public QWidget {
    Q_OBJECT
public:
    explicit BuildsListEmpty(QWidget* parent = nullptr);
};
