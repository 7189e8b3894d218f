#pragma once

#include "platform/notifications.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class Toast;

// The overlay that shows toasts over a root widget: covers it, lets the mouse
// through, stays on top and follows its size. Cards stack down from the top
// centre, text toasts around the middle; a new toast never dismisses another.
class QSystemTrayIcon;

class ToastHost : public QWidget, public Notifications {
    Q_OBJECT
public:
    static constexpr int topMargin = 35;
    static constexpr int sideMargin = 20;
    static constexpr int stackGap = 10;

    explicit ToastHost(QWidget* root);
    ~ToastHost() override;

    // Makes this host the Notifications of the locator for as long as it lives.
    void registerAsNotifications();

    void showToast(const QString& title, const QString& message, Kind kind,
                   std::chrono::milliseconds duration) override;
    void showErrorToast(const QString& message, std::chrono::milliseconds duration) override;
    void showTextToast(const QString& text, std::chrono::milliseconds duration) override;
    void showRedToast(const QString& text, std::chrono::milliseconds duration) override;
    void showDesktopNotification(const QString& title, const QString& message) override;

    QList<Toast*> toasts() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void present(Toast* toast);
    void arrange();

    QList<QPointer<Toast>> toasts_;
    bool registered_ = false;
    QSystemTrayIcon* trayIcon_ = nullptr;
};
