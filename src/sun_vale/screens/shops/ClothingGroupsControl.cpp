/*
 * Keeps one button per sub-group in a map keyed by name, with current_ as the only record of which
 * one is chosen. A button press and the first successful update both go through select_group,
 * which rebuilds the former and the new button and then passes the choice to the owner and its
 * cart. Selecting is left to on_update, so the constructor never calls the cart. With no owner or
 * no scene the control stays empty but can still be updated and drawn.
 */
#include "sun_vale/screens/shops/ClothingGroupsControl.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/shops/ClothingCartOwner.h"
#include "sun_vale/screens/shops/ClothingIconSpot.h"
#include "sun_vale/screens/shops/ClothingShopCart.h"

#include <boost/make_shared.hpp>

#include <vector>

namespace orvel::kiln_game::sun_vale {

ClothingGroupsControl::ClothingGroupsControl(ClothingListsOwner* owner, const std::string& path,
                                             std::string manager_id)
    : owner_(owner), path_(path), manager_id_(std::move(manager_id))
{
    properties_ = std::make_unique<orvel::kiln::PropertyControlHolder>(this, path_, manager_id_);
    Scene* scene = owner_ ? owner_->scene() : nullptr;
    const auto resources = scene ? scene_resources(*scene) : nullptr;
    if (resources)
        background_ = resources->image(properties_->value("background", std::string()));
    std::vector<std::string> groups;
    sub_groups_(groups);
    for (const std::string& s : groups) {
        auto button = boost::make_shared<gui::ButtonWithSpots>();
        auto holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(
            button.get(), path_ + "/buttons/" + s, button->position(), button->dimensions(), manager_id_);
        // The holder is local to this iteration; handing it to the button keeps it alive for as
        // long as the button needs it.
        button->set_keep_alive(holder);
        build_group_button_(*button, s);
        // The size comes from the spots, so this must follow build_group_button_: spots reaching
        // (64, 48) give a 64 by 48 button.
        if (orvel::kiln::startup_config::design_mode.get()) {
            const orvel::math::Point2<int> corner = button->spots_bottom_right();
            holder->set_dimensions({corner.x, corner.y});
        }
        // The name is captured by copy because the groups vector is gone once the constructor
        // returns.
        button->set_callback([this, s] { select_group(s); });
        buttons_[s] = button;
        attach(button.get());
    }
    if (scene) {
        auto title = gui::make_spots_panel_text_spot(screen_text("root/screens/titles/@building_clothing_group"),
                                                     path_ + "/title/text", "common_property_manager_id",
                                                     game_font_loader(*scene));
        title->set_text_style(title_text_style());
        title_panel_.add_spot(title);
    }
}

ClothingGroupsControl::~ClothingGroupsControl()
{
    // The buttons were attached as raw pointers and buttons() hands out shared ones, so each is
    // detached here rather than relying on the map to destroy it.
    for (const auto& [s, button] : buttons_)
        button->detach();
}

// Leaves out untouched when the scene or catalogue is absent, so callers pass an empty vector and
// read an empty result as "nothing yet".
void ClothingGroupsControl::sub_groups_(std::vector<std::string>& out) const
{
    Scene* scene = owner_ ? owner_->scene() : nullptr;
    if (ClothingsSceneObject* clothings = scene ? scene->clothings.get() : nullptr)
        clothings->distinct_item_values(owner_->building_name(), out);
}

// Chooses the background by comparing with current_, so current_ must be set before the call. The
// background goes in before the icon.
void ClothingGroupsControl::build_group_button_(gui::ButtonWithSpots& button, const std::string& sub_group)
{
    button.remove_spots();
    Scene* scene = owner_ ? owner_->scene() : nullptr;
    if (!scene)
        return;
    const std::string skin = path_ + "/common_skin";
    button.add_spot(gui::make_image_button_spot(sub_group == current_ ? skin + "/selected_back" : skin + "/back",
                                                manager_id_, scene_image_loader(*scene)),
                    0);
    button.add_spot(
        make_clothing_icon_spot(*scene, "gui/icons/clothings/groups/" + sub_group, skin + "/icon", manager_id_), 0);
}

void ClothingGroupsControl::select_group(const std::string& sub_group)
{
    if (!current_.empty()) {
        // current_ is cleared before the rebuild so that the former button gets the plain
        // background; the copy keeps its name for the lookup.
        const std::string former = current_;
        current_.clear();
        if (const auto found = buttons_.find(former); found != buttons_.end())
            build_group_button_(*found->second, former);
    }
    current_ = sub_group;
    if (const auto found = buttons_.find(sub_group); found != buttons_.end())
        build_group_button_(*found->second, sub_group);
    if (!owner_)
        return;
    owner_->cancel_color_edit();
    if (ClothingShopCart* cart = owner_->cart())
        cart->show_group(current_);
}

void ClothingGroupsControl::on_update(float)
{
    // Until the catalogue yields a group, every update asks again; afterwards this test ends the
    // call at once.
    if (!current_.empty())
        return;
    std::vector<std::string> groups;
    sub_groups_(groups);
    if (!groups.empty())
        select_group(groups.front());
}

void ClothingGroupsControl::on_draw(Kiln::Graphics* graphics)
{
    if (background_)
        graphics->DrawImage(background_.get(), 0, 0);
    title_panel_.draw(graphics);
}

} // namespace orvel::kiln_game::sun_vale
