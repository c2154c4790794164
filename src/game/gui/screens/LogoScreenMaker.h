#pragma once
// How the main menu makes the publisher's logo screen. By default it is the
// engine's `DefaultLogoScreen`, which waits for the named resource groups and
// shows each logo for its time; tests and other front ends install their own.
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

namespace orvel::screens {
class Screen;
}

namespace orvel::kiln_game::gui {

struct LogoScreenRequest
{
    // The resource groups the logo screen waits for.
    std::vector<std::string> groups;
    // The logo screen's second timing value, then its default logo time.
    float second_time = 0;
    float default_logo_time = 0;
};

using LogoScreenMaker = boost::function<boost::shared_ptr<screens::Screen>(const LogoScreenRequest&)>;

// An empty maker puts the default back.
void set_logo_screen_maker(const LogoScreenMaker& maker);
const LogoScreenMaker& logo_screen_maker();

// The engine's default logo screen for the request: its preload groups, the
// fade time (`second_time`) and the time of a logo that gives none.
boost::shared_ptr<screens::Screen> make_default_logo_screen(const LogoScreenRequest& request);

} // namespace orvel::kiln_game::gui
