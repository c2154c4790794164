/*
 * Holds what the scene's custom actions leave behind: the developer switches and the screens they
 * opened. Actions enter through run_custom_action, which hands the work to the other methods. The
 * controls are kept in shared pointers here because the attach events carry bare ones.
 */
#pragma once
// The private state of AHScene, shared by its source files.
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/scene/LayerScreenMakers.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "sun_vale/hud/MoveControlsController.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::logic {
class PacketActionRegistrator;
}

namespace orvel::kiln_game::ash_hollow {

struct AHScene::Impl
{
    // The owner is kept by reference, so this object must not outlive it.
    explicit Impl(AHScene& owner) : scene(owner) {}

    // "animation3d_control_activated" with "active", at once.
    void announce_cut_scene(bool active);
    // Makes, places and attaches a cut-scene; empty without a maker.
    boost::shared_ptr<CutSceneView> start_cut_scene(const std::string& path, bool can_skip, bool with_hero_face);
    void put_hero_face(CutSceneView& outro);
    void start_game_over();
    void run_custom_action(const NamedProperties& action);
    void enable_scroll_items(const std::string& group, const std::string& items, bool enable);
    void set_max(bool morale, bool mana, const char* sound);
    void enable_blood_rain();

    AHScene& scene;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator;
    // Flipped by the developer toggles, then copied to the scene or its buildings, which do not
    // read it from here.
    bool force_enable_scroll_items = false;
    bool force_enable_buildings = false;
    // Kept apart from `outro`, so starting one does not release the other.
    boost::shared_ptr<CutSceneView> cut_scene;
    boost::shared_ptr<CutSceneView> outro;
    boost::shared_ptr<ItemScreenView> item_screen;
    boost::shared_ptr<gui::MessageBoxControl> game_over_box;
    sun_vale::MoveControlsController game_over_mover{"root/common/arrive_controllers/game_over",
                                                     "common_property_manager_id"};
};

} // namespace orvel::kiln_game::ash_hollow
