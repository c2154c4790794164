/*
 * Sets up a page with a single push button in one call: it binds the page to its design, then
 * sizes, places and attaches the caller's button. The caller keeps the returned holder.
 */
#include "ash_hollow/screens/jobs/TabPushButton.h"

#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/widgets/WinPushButton.h"
#include "sun_vale/scene/ScenePaths.h"

namespace orvel::kiln_game::ash_hollow {

namespace {

// Serves as the offset and as the gap on both sides: a page 300 wide gives a button of 300 - 40 =
// 260, from x 20 to 280.
constexpr int tab_button_margin = 20;
constexpr int tab_button_height = 25;

} // namespace

std::unique_ptr<orvel::kiln::PropertyControlHolder> build_tab_push_button(orvel::kiln::Control& page,
                                                                          const std::string& page_name,
                                                                          orvel::kiln::WinPushButton& button,
                                                                          const std::string& caption,
                                                                          const boost::function<void()>& press)
{
    // Must come first, because the holder gives the page the size that the button's width is
    // computed from.
    auto properties = std::make_unique<orvel::kiln::PropertyControlHolder>(
        &page, sun_vale::game_screen_path(page_name), "common_property_manager_id");
    button.set_caption(caption);
    // Later changes of the page's size leave the button as it was made.
    button.set_dimensions({page.dimensions().width - 2 * tab_button_margin, tab_button_height});
    button.set_position({tab_button_margin, tab_button_margin});
    button.set_callback(press);
    page.attach(&button);
    return properties;
}

} // namespace orvel::kiln_game::ash_hollow
