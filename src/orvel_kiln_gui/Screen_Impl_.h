#pragma once
// orvel::screens::Screen_Impl_: the private state record a screen creates
// and owns. Activation and deactivation are edge-triggered, so a screen's
// refresh_control and deactivate_control alternate strictly, starting with
// refresh_control, however often the screen system asks. Main thread only.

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

    // Sets the active flag and calls the screen's refresh_control, unless
    // the screen is already active.
    void activate();
    // Clears the active flag and calls the screen's deactivate_control,
    // unless the screen is not active.
    void deactivate();
    // The screen's per-frame step, active or not.
    void calculate();
    // Marks a screen pushed over the one below it; calls nothing.
    void set_overlay(bool overlay) { m_overlay = overlay; }

    Screen& owner() const { return m_owner; }
    bool is_active() const { return m_active; }
    bool is_overlay() const { return m_overlay; }

    ScreenSystem* m_system = nullptr;
    bool m_visible = false;
    std::wstring m_name;

private:
    Screen& m_owner;
    bool m_active = false;
    bool m_overlay = false;
};

} // namespace orvel::screens
