/*
 * Creates a screen's state record and gives the hooks empty bodies, so a concrete screen overrides
 * just those it needs.
 */
#include "orvel_kiln_gui/Screen.h"

#include "orvel_kiln_gui/Screen_Impl_.h"

namespace orvel::screens {

Screen::Screen() : m_impl(std::make_unique<Screen_Impl_>(*this)) {}

// Defined here because unique_ptr needs the complete Screen_Impl_ to delete it.
Screen::~Screen() = default;

void Screen::refresh_control() {}

void Screen::deactivate_control() {}

void Screen::on_calculate() {}

} // namespace orvel::screens
