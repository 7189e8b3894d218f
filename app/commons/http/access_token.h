#pragma once

#include <QString>

// The credential the request layer signs authenticated calls with. The session
// side registers one in the locator while a user is signed in and unregisters it
// on sign-out; without one, authenticated calls fail before anything is sent.
class AccessToken {
public:
    virtual ~AccessToken() = default;
    virtual QString value() const = 0;
};
