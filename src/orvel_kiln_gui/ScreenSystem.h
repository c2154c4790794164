#pragma once
// The screen system as the engine application drives it. The game's
// application makes one (App::create_root_screen); the engine application
// runs its per-frame step once per framework update, after setting the
// elapsed seconds it reads (App::elapsed_seconds), lets it place its screens
// again whenever the main window was (re)created, and hands it every window
// message after the framework has seen it. Main thread only.

#include "windows.h"

namespace orvel::screens {

class ScreenSystem
{
public:
    virtual ~ScreenSystem() = default;
    // The per-frame step.
    virtual void calculate() = 0;
    // Drops every screen; called before the system is destroyed.
    virtual void clear() = 0;
};

} // namespace orvel::screens

namespace orvel::kiln {

class ScreenSystem : public orvel::screens::ScreenSystem
{
public:
    // The main window was created or re-created (a screen-mode switch).
    virtual void place_screens() = 0;
    virtual void on_window_message(UINT message, WPARAM wparam, LPARAM lparam) = 0;
};

} // namespace orvel::kiln
