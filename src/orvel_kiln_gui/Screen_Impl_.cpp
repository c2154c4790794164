/*
 * Forwards requests to the owning screen, dropping an activation or deactivation that would change
 * nothing.
 */
#include "orvel_kiln_gui/Screen_Impl_.h"

#include "orvel_kiln_gui/Screen.h"

namespace orvel::screens {

void Screen_Impl_::activate()
{
    if (m_active)
        return;
    // Set before the hook, so a nested activate from refresh_control returns at once.
    m_active = true;
    m_owner.refresh_control();
}

void Screen_Impl_::deactivate()
{
    if (!m_active)
        return;
    m_active = false;
    m_owner.deactivate_control();
}

void Screen_Impl_::calculate()
{
    m_owner.on_calculate();
}

} // namespace orvel::screens
