#pragma once
// orvel::screens::Screen: one screen of the engine's screen stack. The
// screen system tells a screen through its private state record
// (Screen_Impl_) when it becomes or stops being the screen the user works
// with and runs its per-frame step; the hooks below are what concrete
// screens override. Main thread only.

#include <memory>

namespace orvel::screens {

class Screen_Impl_;

class Screen
{
public:
    Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    virtual ~Screen();

    // Activation hook: the screen became the working screen.
    virtual void refresh_control();
    // Deactivation hook: the screen stopped being the working screen.
    virtual void deactivate_control();
    // The screen's per-frame step.
    virtual void on_calculate();

    Screen_Impl_& impl() { return *m_impl; }
    const Screen_Impl_& impl() const { return *m_impl; }

private:
    std::unique_ptr<Screen_Impl_> m_impl;
};

} // namespace orvel::screens
