#pragma once

class AppRouter;

// Registers the screen of every route that has a real one; the others show a
// placeholder frame.
void registerScreens(AppRouter& router);
