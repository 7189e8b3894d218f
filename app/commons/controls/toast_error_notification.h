#pragma once

#include "commons/controls/toast_notification.h"

// A ToastNotification titled "Something went wrong" on the theme's error colour.
class ToastErrorNotification : public ToastNotification {
    Q_OBJECT
public:
    ToastErrorNotification(const QString& message, std::chrono::milliseconds duration,
                           QWidget* parent = nullptr);
};
