#pragma once

#include "platform/window_manager.h"

#include <QPointer>

class QWidget;

// Watches the main window's close requests; while closing is prevented, a close
// request is reported instead of closing the window.
class QtWindowManager : public WindowManager {
    Q_OBJECT
public:
    explicit QtWindowManager(QWidget* window);

    void ensureInitialized() override;
    void setPreventClose(bool prevent) override;
    bool isPreventClose() const override;
    void destroy() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    bool preventClose_ = false;
};
