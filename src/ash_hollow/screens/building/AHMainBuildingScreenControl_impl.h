/*
 * Keeps the building screen's mutable state in one struct, so that the screen's source files work
 * on the same fields through impl_. Input handling reads the interior, task and camera fields and
 * sets flags such as closing and drop_helps_pending. The clothing code adds its view to the
 * interface layer and the scroll's mover declared here. Several helpers are held by value and need
 * their full types, which is why this header includes much more than the public one. Members are
 * destroyed from the bottom up, so their order matters.
 */
#pragma once
// The building screen's state, shared by its source files.
#include "ash_hollow/screens/building/AHMainBuildingScreenControl.h"

#include "a3d/AnimationRender.h"
#include "ash_hollow/screens/ObjectVisibilityRegistry.h"
#include "ash_hollow/screens/TabSelectorControl.h"
#include "ash_hollow/screens/building/BuildingBuyButtons.h"
#include "ash_hollow/screens/building/BuildingCharacters.h"
#include "ash_hollow/screens/building/BuildingHelpTooltips.h"
#include "ash_hollow/screens/building/MakeCharacterRun.h"
#include "ash_hollow/screens/minigames/MiniGameHost.h"
#include "ash_hollow/screens/shops/ScrollControl.h"
#include "ash_hollow/sound/AmbientAudioPlayer.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/FakeDrawingControl.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/tasks/RequirementData.h"

#include <boost/weak_ptr.hpp>

#include <memory>
#include <vector>

namespace orvel::kiln_game::ash_hollow {

struct AHMainBuildingScreenControl::Impl
{
    // The ambience id is built from the parameter: a building named "x" gets
    // "building-audio-ambient-x".
    Impl(sun_vale::Scene* town, const std::string& name)
        : scene(town), building_name(name), ambient_manager_id("building-audio-ambient-" + name)
    {
    }

    // Borrowed, not owned, and may be null, so uses of it need a check.
    sun_vale::Scene* scene;
    std::string building_name;
    std::string ambient_manager_id;
    State state = cover_in;
    float fade_alpha = 0;
    bool read_only = false;

    // Attach order matters here: the hero's drawing control is detached and attached again after
    // the clothing view so that it draws above it.
    boost::shared_ptr<orvel::kiln::Control> interface_layer;
    boost::shared_ptr<orvel::kiln::Control> tooltip_layer;
    boost::shared_ptr<ScrollControl> scroll;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> scroll_holder;
    boost::shared_ptr<FaderControl> fader;
    boost::shared_ptr<gui::ButtonWithSpots> go_sleep_button;
    bool go_sleep_allowed = false;
    boost::shared_ptr<TabSelectorControl> tab_selector;
    boost::shared_ptr<orvel::kiln::Control> home_screen;
    bool drop_home_screen = false;
    MiniGameHost mini_game;
    boost::shared_ptr<orvel::kiln::Control> activity_animation;
    bool activity_animation_finished = false;
    boost::function<void()> activity_callback;
    bool tab_selector_seen = false;
    bool scroll_seen = false;

    orvel::math::Point2<int> tooltip_info_rt_pos{512, 100};
    int tooltip_zone_min_y = 90;
    int tooltip_zone_max_y = 570;
    // The camera's furthest sideways shift while panning, reached when the cursor is at the left
    // or right edge.
    float camera_amp = 100.0f;

    // Also slides the clothing view, registered under the name "clothing_control".
    sun_vale::MoveControlsController interior_scroll_mover{"root/common/arrive_controllers/interior_scroll",
                                                           "common_property_manager_id"};
    sun_vale::MoveControlsController tab_selector_mover{"root/common/arrive_controllers/tab_selector",
                                                        "common_property_manager_id"};

    // The help pop-ups and the buy buttons live on the layers and the scroll.
    std::unique_ptr<BuildingHelpTooltips> helps;
    std::unique_ptr<BuildingBuyButtons> buy_buttons;
    std::unique_ptr<BuildingCharacters> characters;
    std::unique_ptr<MakeCharacterRun> make_character;
    orvel::kiln::FakeDrawingControl hero_drawing_control;
    // Quest characters stand in a building whose town had no tasks when it
    // was entered.
    bool quests_mode = false;
    sun_vale::RequirementData followed_requirement;
    bool move_hero_pending = false;
    bool drop_helps_pending = false;

    boost::shared_ptr<orvel::kiln::a3d::AnimationRender> interior;
    bool parallax_enabled = true;
    // The resting x that panning measures from; it is not changed by the panning itself.
    float camera_center_x = 0;
    // While set, cursor moves leave the camera alone.
    bool camera_switch_pending = false;
    float camera_timer = 0;
    // Declared after the interior, so it is destroyed while this struct still holds the interior.
    ObjectVisibilityRegistry hidden_objects;

    // Hidden-object and gather-items tasks, and the player's input.
    boost::shared_ptr<HOSPanelControl> hos_panel;
    boost::shared_ptr<sun_vale::HOSTaskSceneObject> hos_task;
    // Weak, so waiting here does not keep a task alive; lock each entry and expect null.
    std::vector<boost::weak_ptr<sun_vale::HOSTaskSceneObject>> pending_hos_tasks;
    boost::shared_ptr<sun_vale::GatherItemsTaskSceneObject> gather_task;
    std::vector<boost::weak_ptr<sun_vale::GatherItemsTaskSceneObject>> pending_gather_tasks;
    boost::shared_ptr<GatherItemsControl2> gather_control;
    // Set by close_building_screen to shut off input; separate from the fade state.
    bool closing = false;
    bool pan_engaged = false;
    // Holds the latest cut-out item; a new one replaces it.
    boost::shared_ptr<WhirlFlyToInventorySlotRenderable> flying_item;

    // Clothing view (AHMainBuildingScreenControl_clothing.cpp).
    // The hero stands in the room above it (AHMainBuildingScreenControl_interior.cpp).
    boost::shared_ptr<ClothingViewControl> clothing_view;

    std::unique_ptr<AmbientAudioPlayer> ambient_player;
    // Declared last: unregisters before anything else goes.
    std::unique_ptr<logic::PacketActionRegistrator> action_registrator;
};

// The application's effective window size (1024 x 768 without one).
orvel::math::Dimensions2<int> building_screen_size();

} // namespace orvel::kiln_game::ash_hollow
