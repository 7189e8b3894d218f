#pragma once

#include <QString>
#include <chrono>

// The toasts shown over every screen. State objects reach the toast host through
// this interface, which the root view registers in the locator.
class Notifications {
public:
    static constexpr std::chrono::milliseconds defaultDuration{2300};
    static constexpr std::chrono::milliseconds errorDuration{6000};

    // What a card tells, which decides its colour: plain information on white,
    // a failure on the theme's error colour.
    enum class Kind { information, error };

    virtual ~Notifications() = default;

    // A card with a title and an optional message.
    virtual void showToast(const QString& title, const QString& message, Kind kind,
                           std::chrono::milliseconds duration) = 0;
    // "Something went wrong" with the message, on the theme's error colour.
    virtual void showErrorToast(const QString& message, std::chrono::milliseconds duration) = 0;
    // A short text on a dark rounded background.
    virtual void showTextToast(const QString& text, std::chrono::milliseconds duration) = 0;
    // A bold white text on a red rounded box.
    virtual void showRedToast(const QString& text, std::chrono::milliseconds duration) = 0;
    // A notification of the desktop, shown only while the window is not the
    // active one (the user is elsewhere); otherwise nothing.
    virtual void showDesktopNotification(const QString& title, const QString& message) = 0;
};
