#pragma once

#include <QLabel>

// Where the user waits for the service: "The service is busy; trying again in
// 12 s", counting down while a call waits for a busy service
// (ServiceBusyNotice); hidden otherwise.
class ServiceBusyLine : public QLabel {
    Q_OBJECT
public:
    explicit ServiceBusyLine(QWidget* parent = nullptr);

private:
    void follow();
};
