#pragma once

#include "builds/models/build.h"

#include <QWidget>

// The build's steps in a bordered row: creation, in progress, the remote
// session of a configuration build, and the end. The current step is blue
// and underlined.
class BuildProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit BuildProgressBar(const Build& build, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
