#pragma once

#include "fake_platform.h"

#include <QSize>
#include <QUrl>

class App;
class LocalServiceProcess;

// A fresh root view over scripted platform fakes, for screen tests. With the
// quiet splash, the splash screen is an inert page of the same name that runs
// no start-up checks and routes nowhere.
class AppFixture {
public:
    enum class Splash { real, quiet };

    FakePlatform platform;
    App* app = nullptr;

    void start(Splash splash = Splash::quiet, QSize size = {1280, 800});
    // Starts the local service with `serviceArguments`, points the client at
    // it, and opens the app in the dark theme, signed in as the demo user, on
    // the home screen. False when the service did not start or the sign-in
    // failed.
    bool startSignedIn(LocalServiceProcess& service, const QStringList& serviceArguments,
                       QSize size);
    // The same with a service already running at `address`.
    bool startSignedIn(const QUrl& address, QSize size);
    void stop();
};
