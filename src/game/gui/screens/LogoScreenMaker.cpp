/*
 * Holds one program-wide function that turns a request into a logo screen, and supplies the
 * default one.
 */
#include "game/gui/screens/LogoScreenMaker.h"

#include "orvel_kiln_gui/logos/DefaultLogoScreen.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::gui {

namespace {
LogoScreenMaker& slot()
{
    // Built on the first call, so it is ready even for callers that run during static
    // initialisation.
    static LogoScreenMaker maker = make_default_logo_screen;
    return maker;
}
} // namespace

void set_logo_screen_maker(const LogoScreenMaker& maker)
{
    // Calling an empty boost::function throws, so the default is stored instead and the slot stays
    // callable.
    slot() = maker ? maker : LogoScreenMaker(make_default_logo_screen);
}

const LogoScreenMaker& logo_screen_maker()
{
    return slot();
}

boost::shared_ptr<screens::Screen> make_default_logo_screen(const LogoScreenRequest& request)
{
    auto screen = boost::make_shared<kiln::DefaultLogoScreen>();
    for (const std::string& group : request.groups)
        screen->add_preload_group(group);
    screen->set_fade_time(request.second_time);
    screen->set_show_time(request.default_logo_time);
    return screen;
}

} // namespace orvel::kiln_game::gui
