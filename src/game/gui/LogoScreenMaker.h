#pragma once
// How the main menu makes the publisher's logo screen: the engine's default
// logo screen waits for the named resource groups and shows each logo for
// its time. The engine GUI installs its maker; while none is installed the
// main menu shows no logo (and logs that it has none).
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

void set_logo_screen_maker(const LogoScreenMaker& maker);
const LogoScreenMaker& logo_screen_maker();

} // namespace orvel::kiln_game::gui
