/*
 * Makes one button per requested sub-group and places it where the scene's design says. make
 * registers a position property, and its updater calls on_position, which builds, attaches and
 * stores the button. Pressing it passes the sub-group to the callback given at construction.
 */
#include "ash_hollow/home/screen/HomePivots.h"

#include "ash_hollow/app/LayerTexts.h"
#include "ash_hollow/screens/PopupKit.h"
#include "game/core/BaseScene.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "properties/KilnPropertyHolder.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

HomePivots::HomePivots(orvel::kiln::Control* owner, const logic::BaseScene* scene, const std::string& design,
                       const Pressed& pressed)
    : owner_(owner), scene_(scene), design_(design), pressed_(pressed)
{
}

// The holders go first, because their updaters capture this and write to buttons_.
HomePivots::~HomePivots()
{
    holders_.clear();
    buttons_.clear();
}

void HomePivots::make(const std::string& sub_group)
{
    // The scene's name selects the properties the positions come from, so without a scene no pivot
    // is made.
    if (!scene_)
        return;
    auto holder = boost::make_shared<orvel::kiln::KilnPropertyHolder>(std::string(pivots_path) + "/" + sub_group,
                                                                      scene_->name());
    holder->value("position", std::string("0; 0"),
                  orvel::kiln::TextPropertyUpdater::make(
                      [this, sub_group](const std::string& value) { on_position(sub_group, value); }));
    // Kept as a member so that the holder outlives this call, together with the updater registered
    // on it.
    holders_.push_back(holder);
}

void HomePivots::on_position(const std::string& sub_group, const std::string& value)
{
    // A position without two numbers leaves the pivot at the origin.
    orvel::math::Point2<int> point(0, 0);
    // Reset explicitly, so the result does not depend on what a failed parse may have left in
    // point.
    if (!orvel::kiln::from_property_text(value, point))
        point = {0, 0};
    auto button = boost::make_shared<gui::ButtonWithSpots>();
    // The button keeps its property holder, which receives only a raw pointer to it, so the two do
    // not keep each other alive.
    button->set_keep_alive(
        boost::make_shared<orvel::kiln::PropertyControlHolder>(button.get(), design_, texts::common_property_manager_id));
    button->add_spot(gui::make_image_button_spot(design_ + "/image_button", texts::common_property_manager_id,
                                                 scene_images(scene_)),
                     0);
    // The sub-group is captured by value, since the parameter is a reference that may end before a
    // press. An empty callback is ignored.
    button->set_callback([this, sub_group] {
        if (pressed_)
            pressed_(sub_group);
    });
    owner_->attach(button.get());
    button->set_position(point);
    // Stored under the sub-group, so a second position for the same one replaces the earlier
    // button in the map.
    buttons_[sub_group] = button;
}

void HomePivots::hide(const std::string& sub_group)
{
    const auto found = buttons_.find(sub_group);
    // A sub-group without a button is ignored, so callers need not know which pivots were made.
    if (found != buttons_.end())
        found->second->hide();
}

void HomePivots::set_visible(bool visible)
{
    for (const auto& [sub_group, button] : buttons_)
        button->set_visible(visible);
}

} // namespace orvel::kiln_game::ash_hollow
