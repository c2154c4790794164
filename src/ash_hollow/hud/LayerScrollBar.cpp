/*
 * Gives a vertical scroll bar its thumb pictures, building one resource name per state and handing
 * over each picture that is found.
 */
#include "ash_hollow/hud/LayerScrollBar.h"

#include "game/gui/resources/GameResources.h"
#include "orvel/LogChannel.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/widgets/ScrollBarControl.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game::ash_hollow {

void init_scroll_bar(orvel::kiln::ScrollBarControl& scroll_bar, GameResources& resources)
{
    orvel::ProfileScope profile("init_scroll_bar");
    if (scroll_bar.orientation() != orvel::kiln::ScrollBarControl::vertical)
        return;
    // A word's place here is also the state number given to set_thumb_image, so reordering the
    // words would put pictures on the wrong states.
    static const char* const states[4] = {"normal", "active", "selected", "disabled"};
    for (int state = 0; state < 4; ++state) {
        const std::string name = std::string("buttons/scroll_bar") + "/scroll_" + states[state];
        // Declared inside the loop so that a failed lookup leaves it null instead of holding the
        // previous state's picture.
        boost::shared_ptr<Kiln::Image> thumb;
        resources.get_image(thumb, name);
        if (thumb) {
            scroll_bar.set_thumb_image(thumb, state);
        } else if (orvel::LogMessage m = orvel::default_warning_log().message(); m.stream) {
            // A missing picture would leave the thumb invisible.
            *m.stream << "The scroll bar's thumb picture \"" << name << "\" is missing" << std::endl;
        }
    }
}

} // namespace orvel::kiln_game::ash_hollow
