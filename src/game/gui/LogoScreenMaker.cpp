/*
 * Keeps one program-wide maker in a function-local static, built on first use and empty until one
 * is set.
 */
#include "game/gui/LogoScreenMaker.h"

namespace orvel::kiln_game::gui {

namespace {
LogoScreenMaker& slot()
{
    static LogoScreenMaker maker;
    return maker;
}
} // namespace

void set_logo_screen_maker(const LogoScreenMaker& maker)
{
    slot() = maker;
}

const LogoScreenMaker& logo_screen_maker()
{
    return slot();
}

} // namespace orvel::kiln_game::gui
