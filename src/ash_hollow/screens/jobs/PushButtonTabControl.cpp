#include "ash_hollow/screens/jobs/PushButtonTabControl.h"

#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "sun_vale/scene/ScenePaths.h"

namespace orvel::kiln_game::ash_hollow {

namespace {

constexpr int tab_button_margin = 20;
constexpr int tab_button_height = 25;

} // namespace

PushButtonTabControl::PushButtonTabControl(sun_vale::Scene* scene, const std::string& page_name,
                                           const std::string& caption)
    : scene_(scene)
{
    properties_ = std::make_unique<orvel::kiln::PropertyControlHolder>(
        this, sun_vale::game_screen_path(page_name), "common_property_manager_id");
    button_.set_caption(caption);
    // Later changes of the page's size leave the button as it was made.
    button_.set_dimensions({dimensions().width - 2 * tab_button_margin, tab_button_height});
    button_.set_position({tab_button_margin, tab_button_margin});
    button_.set_callback([this] { on_press(); });
    attach(&button_);
}

PushButtonTabControl::~PushButtonTabControl()
{
    properties_.reset();
}

} // namespace orvel::kiln_game::ash_hollow
