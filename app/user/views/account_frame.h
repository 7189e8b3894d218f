#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

// The frame of the account screens: a radial gradient from deep blue, slightly
// above the middle, to black; optionally a transparent top bar whose
// question-mark button opens the service's public page; a scrolling column at
// most 500 wide, centred; the bottom bar at the foot.
class AccountFrame : public QWidget {
    Q_OBJECT
public:
    enum class TopBar { shown, hidden };

    explicit AccountFrame(TopBar topBar, QWidget* parent = nullptr);

protected:
    // The screen's content goes here, top to bottom.
    QVBoxLayout* column() const { return column_; }
    // The widget that gets the keyboard focus when the screen is first shown.
    void setInitialFocus(QWidget* widget) { initialFocus_ = widget; }

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildTopBar();
    void openHomePage();

    QVBoxLayout* column_;
    QPointer<QWidget> initialFocus_;
};
