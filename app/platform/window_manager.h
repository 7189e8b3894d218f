#pragma once

#include <QObject>

// The main window as the client sees it: it can keep the window from closing by
// itself, report the close request instead, and destroy the window.
class WindowManager : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void ensureInitialized() = 0;
    virtual void setPreventClose(bool prevent) = 0;
    virtual bool isPreventClose() const = 0;
    virtual void destroy() = 0;

signals:
    void closeRequested();
};
