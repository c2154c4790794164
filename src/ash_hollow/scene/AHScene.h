#pragma once
// orvel::kiln_game::ash_hollow::AHScene: the second layer's town scene, the
// first layer's scene (sun_vale::Scene) with the second layer's objects
// (its creator, AHSceneObjectsCreator, and factories), the scripted custom
// actions of the second layer and the game-over box that follows the outro.
//
// While active it answers, besides the first layer's actions:
// - "custom_action": "enable_blood_rain" (adds a BloodRainSceneObject when
//   the scene has none), "show_inventory_item_screen" ("path"),
//   "play_animation3d" and "play_outro" ("path", "can_skip"; the outro
//   with the hero's face), "enable_scroll_item" ("group_name", "item_name"
//   as a ";" list, "enable"), "set_max_morale", "set_max_mana" and
//   "set_max_morale_mana". A missing parameter makes the action do nothing.
//   Cut-scenes announce themselves with "animation3d_control_activated".
// - "hide_city" (while hidden: the requirement target is cleared and the
//   screens are closed), and the developer toggles
//   "debug_enable_scroll_items", "debug_enable_buildings" and
//   "debug_print_user_profile".
// Once the outro has finished the game-over box slides into the centre
// (mover "root/common/arrive_controllers/game_over") and, answered, away.
//
// Saved block "IO" (version 4): int32 version, then the first layer's
// scene block; nothing of its own. A newer block is refused with
// orvel::io::IOVersionException. It registers to be created only: the
// first layer's scene cannot be copied. Main thread only.
#include "sun_vale/scene/Scene.h"

#include <memory>

namespace orvel::kiln_game::gui {
class MessageBoxControl;
}

namespace orvel::kiln_game::ash_hollow {

class AHHomeSceneObject;
class AHMessagesSceneObject;
class BonusesSceneObject;
class CutSceneView;
class ItemScreenView;

class AHScene : public sun_vale::Scene
{
public:
    static constexpr std::int32_t io_version = 4;

    AHScene();
    explicit AHScene(const std::string& name);
    ~AHScene() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;

    boost::shared_ptr<logic::BaseSceneObject> create_quests() override;
    boost::shared_ptr<logic::BaseSceneObject> create_tasks() override;
    // The second layer's hero, AHHeroSceneObject.
    boost::shared_ptr<logic::BaseSceneObject> create_hero() override;
    boost::shared_ptr<logic::BaseSceneObject> create_duel_opponents() override;
    boost::shared_ptr<logic::BaseSceneObject> create_spells() override;
    boost::shared_ptr<logic::BaseSceneObject> create_inventory() override;
    // The builder adds the second layer's tutorial.
    boost::shared_ptr<logic::BaseSceneObject> create_tutorial() override;
    // The second layer's building screens, AHBuildingScreensFactory.
    boost::shared_ptr<sun_vale::BuildingScreensFactory> create_building_screens_factory() override;

    // The scene's messages object, empty when it holds none.
    boost::shared_ptr<AHMessagesSceneObject> messages() const;
    // The scene's bonuses object and home object, empty when it holds none.
    boost::shared_ptr<BonusesSceneObject> bonuses_object() const;
    boost::shared_ptr<AHHomeSceneObject> home_object() const;
    // Group name to the items not yet enabled (the first layer's table).
    std::map<std::string, std::set<std::string>>& disabled_scroll_items() { return scroll_items; }
    // While set, disabled scroll items count as enabled.
    bool force_enable_scroll_items() const;
    bool force_enable_buildings() const;

    const boost::shared_ptr<CutSceneView>& cut_scene() const;
    const boost::shared_ptr<CutSceneView>& outro() const;
    const boost::shared_ptr<ItemScreenView>& item_screen() const;
    const boost::shared_ptr<gui::MessageBoxControl>& game_over_box() const;

    // The second layer's answer to the actions it registers while active.
    void handle_layer_action(const logic::BaseAction& action);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The outro's face picture of a hero of the character set whose head has
// the part set `head` (-1: none chosen): "faces/<set>/<n>", n = head / 3 + 1
// for "girl_set", else head + 1, counted unsigned (no set chosen: 0).
std::string hero_face_name(const std::string& set, std::int32_t head);

} // namespace orvel::kiln_game::ash_hollow
