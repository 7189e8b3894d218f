#pragma once

#include "fake_platform.h"

#include <QSize>

class App;

// A fresh root view over scripted platform fakes, for screen tests. With the
// quiet splash, the splash screen is an inert page of the same name that runs
// no start-up checks and routes nowhere.
class AppFixture {
public:
    enum class Splash { real, quiet };

    FakePlatform platform;
    App* app = nullptr;

    void start(Splash splash = Splash::quiet, QSize size = {1280, 800});
    void stop();
};
