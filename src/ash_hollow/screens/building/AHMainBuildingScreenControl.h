#pragma once
// orvel::kiln_game::ash_hollow::AHMainBuildingScreenControl: the inside of
// a building of the second layer (the first layer's counterpart is
// sun_vale/screens/MainBuildingScreenControl). A black fade covers the
// town, the building's interior animation shows behind the paper-scroll
// window with the building's tabs (or the tab selector when there are
// several), the building's ambience plays, and leaving fades back to the
// town; the screen then reports itself closed and its building drops it.
//
// Life cycle: cover_in -> uncover_in -> open -> cover_out -> uncover_out ->
// closed, one step at most per update, the fade moving 1.8 a second; close
// jumps to cover_out from any state. "hide_city" is dispatched with true
// once the town is covered on entering and with false once it is covered
// on leaving. Destroying the screen puts back every interior object it hid
// and unregisters the ambience design.
//
// The scroll window's pages reach it as their BuildingScreenHost. Main
// thread only.
#include "ash_hollow/screens/building/BuildingFaderControl.h"
#include "ash_hollow/screens/shops/BuildingScreenHost.h"
#include "sun_vale/screens/BaseMainBuildingScreenControl.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace Kiln {
class Image;
}
namespace orvel::kiln::a3d {
class AnimationRender;
class Object;
} // namespace orvel::kiln::a3d
namespace orvel::math {
struct Matrix4;
}
namespace orvel::kiln_game::logic {
struct BaseAction;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}
namespace orvel::kiln_game::sun_vale {
class GatherItemsTaskSceneObject;
class HOSTaskSceneObject;
class MoveControlsController;
struct RequirementData;
class Scene;
} // namespace orvel::kiln_game::sun_vale

namespace orvel::kiln_game::ash_hollow {

class AmbientAudioPlayer;
class BuildingBuyButtons;
class ClothingViewControl;
class BuildingCharacters;
class BuildingHelpTooltips;
class GatherItemsControl2;
class HOSPanelControl;
class MakeCharacterRun;
class MiniGameHost;
class ObjectVisibilityRegistry;
class ScrollControl;
class TabSelectorControl;
class WhirlFlyToInventorySlotRenderable;

class AHMainBuildingScreenControl : public sun_vale::BaseMainBuildingScreenControl, public BuildingScreenHost
{
public:
    enum State
    {
        cover_in,
        uncover_in,
        open,
        cover_out,
        uncover_out,
        closed
    };
    static constexpr float fade_speed = 1.8f;
    static constexpr float entering_camera_seconds = 1.3f;

    // The black fader over the whole screen, drawn above the scroll.
    using FaderControl = BuildingFaderControl;

    // `building_name` names the building's resources, ambience and
    // interior; the scene may be null (nothing of the town is reached).
    AHMainBuildingScreenControl(sun_vale::Scene* scene, const std::string& building_name);
    ~AHMainBuildingScreenControl() override;

    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    void close() override;
    bool is_closing() const override;
    bool is_closed() const override;
    bool is_opened() const override;
    // The building's blocked flag: the pages become read-only.
    void set_building_flag(bool flag) override { set_read_only(flag); }
    void set_read_only(bool read_only);

    // BuildingScreenHost.
    void show_message(const std::wstring& text) override;
    void show_message_path(const std::string& path) override;
    void show_no_money_help() override;
    orvel::math::Box2<int> set_tooltip_info(const boost::shared_ptr<TooltipContentControl>& content,
                                            const orvel::math::Point2<int>& anchor) override;
    void show_help_popup(const boost::shared_ptr<orvel::kiln::Control>& popup) override;
    void play_activity_animation(const std::string& name, bool slowdown,
                                 const boost::function<void()>& done) override;
    // A name the scroll already has keeps its first page.
    void add_tab(const std::string& name, const boost::shared_ptr<ScrollTabControl>& tab,
                 bool select) override;
    void close_building_screen() override;
    void on_tab_selected(const std::string& name) override;
    void show_go_sleep_button() override;

    // Actions and navigation (AHMainBuildingScreenControl_navigation.cpp).
    void on_action(const logic::BaseAction& action);
    void show_tab_selector();
    void select_tab_from_selector(const std::string& name);
    void go_to_sleep();
    void leave_home();
    void go_to_job_building();
    // Leaves the building; once the town is covered the hero walks to the
    // requirement's building, which then follows it.
    void go_to_requirement(const sun_vale::RequirementData& requirement);

    // Interior and camera (AHMainBuildingScreenControl_interior.cpp).
    // The items the building's hidden-object task has taken stay hidden in
    // the interior loaded.
    void load_interior(const std::string& name);
    void choose_camera();
    // The building's current hidden-object task (none: null).
    void set_hos_task(const boost::shared_ptr<sun_vale::HOSTaskSceneObject>& task);
    // The hero's picture on the interior's "character_node": image points
    // are moved by the offset (minus half the width, minus the height), then
    // by the game area's offset, then by the node's placement on the screen
    // (row vectors).
    static orvel::math::Matrix4 hero_matrix(const orvel::math::Point2<int>& offset,
                                                       const orvel::math::Point2<int>& area_offset,
                                                       const orvel::math::Matrix4& node);
    void draw_hero_in_room(Kiln::Graphics& graphics, Kiln::Image& image) const;

    // Hidden-object and gather-items tasks (AHMainBuildingScreenControl_tasks.cpp);
    // the gather-items control is made once, over the whole screen, hidden.
    void make_gather_control();
    HOSPanelControl& hos_panel() const;
    const boost::shared_ptr<sun_vale::HOSTaskSceneObject>& hos_task() const;
    const boost::shared_ptr<sun_vale::GatherItemsTaskSceneObject>& gather_task() const;
    const boost::shared_ptr<GatherItemsControl2>& gather_control() const; // null until needed
    bool quests_mode() const;
    // The player's input (AHMainBuildingScreenControl_input.cpp): the camera
    // pans with the cursor, Escape leaves, a press clicks a character or,
    // during a hidden-object task, takes the item under the cursor.
    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    // The item cut out of the interior as it looks now flies to `target`.
    void start_disappearing_effect(const orvel::kiln::a3d::Object& object, const orvel::math::Point2<int>& target);
    bool hos_pick_filter(const orvel::kiln::a3d::Object* object) const;
    bool closing() const;
    bool pan_engaged() const;
    const boost::shared_ptr<WhirlFlyToInventorySlotRenderable>& flying_item() const;

    State state() const;
    float fade_alpha() const;
    bool read_only() const;
    const std::string& building_name() const;
    const std::string& ambient_manager_id() const;
    ScrollControl& scroll() const;
    FaderControl& fader() const;
    gui::ButtonWithSpots& go_sleep_button() const;
    const boost::shared_ptr<TabSelectorControl>& tab_selector() const;
    const boost::shared_ptr<orvel::kiln::Control>& home_screen() const;
    const boost::shared_ptr<orvel::kiln::Control>& activity_animation() const;
    MiniGameHost& mini_game() const;
    // Null without a scene.
    MakeCharacterRun* make_character() const;
    const boost::shared_ptr<orvel::kiln::a3d::AnimationRender>& interior() const;
    ObjectVisibilityRegistry& hidden_objects() const;
    sun_vale::MoveControlsController& interior_scroll_mover() const;
    sun_vale::MoveControlsController& tab_selector_mover() const;
    const AmbientAudioPlayer* ambient_player() const;
    BuildingHelpTooltips& helps() const;
    BuildingBuyButtons& buy_buttons() const;
    // Null without a scene.
    BuildingCharacters* characters() const;
    orvel::kiln::Control& hero_drawing_control() const;
    bool camera_switch_pending() const;
    float camera_center_x() const;
    bool parallax_enabled() const;

    // Clothing view (AHMainBuildingScreenControl_clothing.cpp): made when
    // the clothing tab is first selected, kept until the screen goes; from
    // then on the hero stands in the room (when nobody else does), drawn
    // above the view.
    const boost::shared_ptr<ClothingViewControl>& clothing_view() const;

    struct Impl;

private:
    // The clothing tab shows the view; any other tab slides it out.
    void show_clothing_view_(const std::string& tab_name);

    void reveal_();
    void cover_on_leaving_();
    void update_helpers_(float seconds);
    void update_camera_(float seconds);
    void make_go_sleep_button_();
    void move_hero_to_requirement_();
    // Task tracking (AHMainBuildingScreenControl_tasks.cpp).
    void make_hos_panel_();
    void collect_tasks_(std::string& interior_name);
    void show_gather_task_();
    void reveal_tasks_();
    void hide_tasks_on_leaving_();
    void track_tasks_();
    void take_up_hos_task_(const boost::shared_ptr<sun_vale::HOSTaskSceneObject>& task);
    void pan_camera_(const orvel::math::Point2<int>& cursor); // _input.cpp
    void press_(const orvel::math::Point2<int>& cursor);

    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
