/*
 * Gives screens empty default hooks and answers questions about their state from the Screen_Impl_
 * record, which holds the system pointer and the shown, active and opened states.
 */
#include "orvel_kiln_gui/screens/Screen.h"

#include "orvel_kiln_gui/screens/ScreenSystem.h"
#include "orvel_kiln_gui/screens/Screen_Impl_.h"

namespace orvel::screens {

Screen::Screen() : m_impl(std::make_unique<Screen_Impl_>(*this)) {}

// Defined here because destroying the unique_ptr needs the complete Screen_Impl_, which the header
// only declares.
Screen::~Screen() = default;

void Screen::on_open() {}
void Screen::deactivate() {}
void Screen::load_resources() {}
void Screen::unload_resources() {}
void Screen::on_show() {}
void Screen::on_hide() {}
void Screen::refresh_control() {}
void Screen::on_leave_top() {}
void Screen::on_calculate() {}
void Screen::reserved_hook() {}

bool Screen::is_top() const
{
    // Without a system the screen is on no stack, so it cannot be the top.
    ScreenSystem* system = m_impl->m_system;
    if (!system)
        return false;
    const ScreenSystem::Stack& stack = system->stack();
    return !stack.empty() && stack.back().get() == this;
}

void Screen::close()
{
    if (ScreenSystem* system = m_impl->m_system)
        system->pop(this);
}

ScreenSystem* Screen::system() const
{
    return m_impl->m_system;
}

bool Screen::shown() const
{
    return m_impl->is_shown();
}

bool Screen::active() const
{
    return m_impl->is_active();
}

bool Screen::opened() const
{
    return m_impl->is_opened();
}

} // namespace orvel::screens
