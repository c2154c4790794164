#pragma once
// orvel::screens::Screen: one screen of the engine's screen stack (main
// menu, loading screen, game screen ...). The screen system calls the hooks
// below as the stack changes: a pushed screen loads its resources; the top
// screen is opened once, shown and made active; a covered screen leaves the
// top and is hidden; a popped one is hidden and unloads. Shown screens are
// stepped once per frame. Every hook is empty here. Screens are shared
// objects (the stack, queued commands and callers hold them). Main thread
// only.

#include <boost/enable_shared_from_this.hpp>

#include <memory>

namespace orvel::screens {

class ScreenSystem;
class Screen_Impl_;

class Screen : public boost::enable_shared_from_this<Screen>
{
public:
    Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    virtual ~Screen();

    // The refresh step reached the top screen for the first time.
    virtual void on_open();
    // Not called by the screen system.
    virtual void deactivate();
    // Right after the screen was pushed; while it is popped.
    virtual void load_resources();
    virtual void unload_resources();
    virtual void on_show();
    virtual void on_hide();
    // The screen became the active top screen.
    virtual void refresh_control();
    // The active screen stopped being active (covered or popped).
    virtual void on_leave_top();
    // Once per calculate while shown.
    virtual void on_calculate();
    virtual void reserved_hook();

    // True when the screen has a system and is its top entry.
    bool is_top() const;
    // Asks the system to pop this screen (nothing without a system).
    void close();
    ScreenSystem* system() const;
    bool shown() const;
    bool active() const;
    bool opened() const;

    Screen_Impl_& impl() { return *m_impl; }
    const Screen_Impl_& impl() const { return *m_impl; }

private:
    std::unique_ptr<Screen_Impl_> m_impl;
};

} // namespace orvel::screens
