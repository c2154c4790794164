/*
 * Stores each new state before calling the owner's hook, so the hook already sees it and a
 * repeated request from inside returns at once.
 */
#include "orvel_kiln_gui/screens/Screen_Impl_.h"

#include "orvel_kiln_gui/screens/Screen.h"

namespace orvel::screens {

void Screen_Impl_::activate()
{
    if (m_active)
        return;
    m_active = true;
    m_owner.refresh_control();
}

void Screen_Impl_::deactivate()
{
    if (!m_active)
        return;
    m_active = false;
    m_owner.on_leave_top();
}

void Screen_Impl_::set_shown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    if (shown)
        m_owner.on_show();
    else
        m_owner.on_hide();
}

void Screen_Impl_::open()
{
    if (m_opened)
        return;
    // Nothing here clears this flag, so a screen pushed again after a pop is not opened twice.
    m_opened = true;
    m_owner.on_open();
}

void Screen_Impl_::calculate()
{
    m_owner.on_calculate();
}

} // namespace orvel::screens
