#pragma once

class AppRouter;

// The one place that knows every screen: registers the screen of each route
// that has a real one (one line per screen); the others show a placeholder frame.
void registerScreens(AppRouter& router);
