#include "ash_hollow/screens/jobs/PushButtonTabControl.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManager.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/scene/ScenePaths.h"

namespace orvel::kiln_game::ash_hollow {

namespace {

constexpr int tab_button_margin = 20;
constexpr int tab_button_height = 25;
const char* const tab_button_manager = "common_property_manager_id";

} // namespace

PushButtonTabControl::PushButtonTabControl(sun_vale::Scene* scene, const std::string& page_name,
                                           const std::string& caption)
    : scene_(scene)
{
    properties_ = std::make_unique<orvel::kiln::PropertyControlHolder>(
        this, sun_vale::game_screen_path(page_name), tab_button_manager);
    button_.set_caption(caption);
    // Later changes of the page's size leave the button as it was made.
    button_.set_dimensions({dimensions().width - 2 * tab_button_margin, tab_button_height});
    button_.set_position({tab_button_margin, tab_button_margin});
    button_.set_callback([this] { on_press(); });
    attach(&button_);
    // A page whose design places its button gets it drawn from the design,
    // with the language's label, in place of the plain one.
    const std::string button_path = sun_vale::game_screen_path(page_name) + "/button";
    orvel::properties::PropertyManager* manager = orvel::kiln::find_property_manager(tab_button_manager);
    if (!scene_ || !manager || !manager->find_properties(button_path))
        return;
    designed_ = sun_vale::make_spots_button(*this, button_path, tab_button_manager,
                                            sun_vale::screen_text(button_path + "/@label"), false, *scene_);
    designed_->set_callback([this] { on_press(); });
    button_.set_visible(false);
}

PushButtonTabControl::~PushButtonTabControl()
{
    if (designed_)
        designed_->detach();
    properties_.reset();
}

} // namespace orvel::kiln_game::ash_hollow
