#pragma once

#include "builds/models/build.h"

#include <QWidget>

class QLabel;
class QScrollArea;

// The build's steps in a bordered row: creation, in progress, the remote
// session of a configuration build, and the end. The current step is blue
// and underlined. It follows the build in place.
class BuildProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit BuildProgressBar(QWidget* parent = nullptr);

    void setBuild(const Build& build);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* row_;
    QScrollArea* scroll_;
    QLabel* creation_;
    QLabel* inProgress_;
    QLabel* remoteSeparator_;
    QLabel* remote_;
    QLabel* end_;
};
