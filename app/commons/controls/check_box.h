#pragma once

#include <QAbstractButton>
#include <QPointer>

#include "commons/forms/check_box_controller.h"

// A check box bound to a CheckBoxController: shows its value and writes clicks
// to it, unless it is locked (then clicks are ignored and the tick is blue).
class CheckBox : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int side = 20;

    explicit CheckBox(CheckBoxController* controller, QWidget* parent = nullptr);

    CheckBoxController* controller() const { return controller_; }
    QSize sizeHint() const override;

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<CheckBoxController> controller_;
};
