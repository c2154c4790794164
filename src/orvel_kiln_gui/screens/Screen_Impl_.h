#pragma once
// orvel::screens::Screen_Impl_: the private state record a screen owns and
// the screen system drives. Activation, showing and opening are
// edge-triggered: asking for the state a screen already has calls nothing,
// so refresh_control and on_leave_top alternate strictly, as do on_show and
// on_hide. Main thread only.

#include <string>

namespace orvel::screens {

class Screen;
class ScreenSystem;

class Screen_Impl_
{
public:
    explicit Screen_Impl_(Screen& owner) : m_owner(owner) {}
    Screen_Impl_(const Screen_Impl_&) = delete;
    Screen_Impl_& operator=(const Screen_Impl_&) = delete;

    // Sets the active flag and calls refresh_control, unless already active.
    void activate();
    // Clears the active flag and calls on_leave_top, unless not active.
    void deactivate();
    // on_show when the flag becomes true, on_hide when it becomes false.
    void set_shown(bool shown);
    // Sets the opened flag and calls on_open, unless already opened.
    void open();
    // The screen's per-frame step, active or not.
    void calculate();
    // Marks a screen pushed over the one below it; calls nothing.
    void set_overlay(bool overlay) { m_overlay = overlay; }

    Screen& owner() const { return m_owner; }
    bool is_active() const { return m_active; }
    bool is_shown() const { return m_shown; }
    bool is_opened() const { return m_opened; }
    bool is_overlay() const { return m_overlay; }

    ScreenSystem* m_system = nullptr;
    std::wstring m_name;

private:
    Screen& m_owner;
    bool m_shown = false;
    bool m_active = false;
    bool m_opened = false;
    bool m_overlay = false;
};

} // namespace orvel::screens
