#pragma once

// Replaces the splash screen by an inert page of the same name, for tests of
// navigation that must not run the start-up checks and their routing.
void installQuietSplash();
