#pragma once

#include <QWidget>

// The thin bar under the home frame: the copyright line centred and the
// version at the right.
class CustomBottomAppBar : public QWidget {
    Q_OBJECT
public:
    explicit CustomBottomAppBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
