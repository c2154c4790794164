#pragma once
// A town building: a clickable map object that the hero walks to and
// enters. It is drawn open or locked (a locked building lies under
// animated clouds that blow away when it is unlocked), shows its icon at
// its entrance point and a tooltip while hovered, and on a visit loads its
// resources, opens the screen the scene's factory makes for it and closes
// it again, dispatching "building_screen_opening", "_opened", "_closing"
// and "_closed". The first visit of today's discount building grants the
// discount's bonus once a day.
//
// Stored block ("IO", version 3): the version, the material block, the
// arrive flag, the "enabled set" flag, the enabled flag (only when set),
// the clouds (from 1), the disabled reason (2), the remote visit and view
// flags (3). A newer block throws IOVersionException before anything is
// read. Everything else comes from the properties at activation.
//
// Main thread only.
#include "orvel/Math2D.h"
#include "sun_vale/scene/MaterialSceneObject.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kiln {
class MemoryImage;
}
namespace orvel::kiln {
class Control;
class KilnPropertyHolder;
} // namespace orvel::kiln
namespace orvel::kiln_game {
class Animation3DRenderable;
class BaseRenderable;
class ImageRenderable;
} // namespace orvel::kiln_game
namespace orvel::kiln_game::gui {
class MessageBoxControl;
}
namespace orvel::kiln_game::logic {
struct BaseAction;
class PacketActionRegistrator;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::sun_vale {

class BaseMainBuildingScreenControl;
class LoadingControl;

class BuildingSceneObject : public MaterialSceneObject
{
public:
    static constexpr std::int32_t io_version = 3;

    BuildingSceneObject();
    explicit BuildingSceneObject(const std::string& name);
    ~BuildingSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;
    boost::shared_ptr<SceneObjectRenderableInterface> create_renderable() override;
    void on_renderable_created() override;
    void on_over() override;
    void on_leave() override;
    void on_click(const orvel::math::Point2<int>& point) override;
    // Whether a new day drops a pending arrival.
    virtual bool cancels_arrival_on_new_day() const { return true; }

    bool is_enabled() const { return force_enabled || enabled; }
    // Locks or opens the building; nothing when it is in that state already.
    void set_enabled(bool enable);
    bool screen_group_contains(const std::string& name) const;
    virtual void handle_action(const logic::BaseAction& action);
    void set_scale(float scale);
    void set_clouds_scale(float scale);
    void set_arrive_actions(const std::string& text);

    // Where the tooltip image goes: centred on the building's picture, moved
    // by the design's offset and half its size by its align ("top",
    // "bottom", "left", "right"), then held inside the window (left of the
    // game area, above 0, right and bottom edges).
    static orvel::math::Point2<int>
    tooltip_position(const orvel::math::Point2<int>& building, const orvel::math::Dimensions2<int>& picture,
                     const orvel::math::Dimensions2<int>& image, const orvel::math::Vector2<int>& offset,
                     const std::string& align, int game_left, int window_width, int window_height);
    // The tooltip's lines as spot design names with their texts (the
    // design root left out): "/name", "/desc", "/work_here" for an open
    // building, then the task and progress lines below; "/not_available_icon",
    // "/not_available", "/disabled_reason" for a locked one.
    std::vector<std::pair<std::string, std::wstring>> tooltip_lines() const;
    // The lines' picture in the tooltip of the design "building_desc" below
    // "root/common/tooltips" ("_not_available" for a locked building,
    // "building_desc_map_item" for the map item): its frame and padding
    // around the lines.
    boost::shared_ptr<Kiln::MemoryImage> tooltip_framed(const boost::shared_ptr<Kiln::MemoryImage>& lines,
                                                        bool map_item) const;

    // The first active, incomplete current task with a map marker whose
    // target is this building gives "/task_info" with its short text, or a
    // gather-items task that marks this building the gathering hint; the
    // castle lists the first unfinished spell of each spell group, the
    // castle and the cathedral the first unfinished course of each group of
    // their screen ("/progress_not_complete").
    void tooltip_task_line(std::vector<std::pair<std::string, std::wstring>>& lines) const;
    void tooltip_progress_lines(std::vector<std::pair<std::string, std::wstring>>& lines) const;

    // The visit (BuildingSceneObject_visit.cpp).
    void open_after_loading(const std::string& name);
    void do_open_building(const std::string& name);
    // The name of the building whose resource group was asked for last.
    static std::string& last_requested_group();

    std::string subject_point;
    std::string screen_name;
    std::string screen_group;
    bool enabled = true;
    float scale = 1.0f;
    float clouds_scale = 1.0f;
    std::string clouds = "clouds";
    std::wstring disabled_reason;
    boost::function<bool(const std::string&)> click_filter;
    orvel::math::Vector2<int> clouds_offset;
    bool arrive_pending = false;
    bool enabled_set = false;
    bool unlock_pending = false;
    boost::shared_ptr<BaseRenderable> tooltip_renderable;
    boost::shared_ptr<Animation3DRenderable> clouds_renderable;
    boost::shared_ptr<ImageRenderable> icon_renderable;
    bool tooltip_blinking = false;
    float blink_timer = 0;
    std::int32_t blink_count = 0;
    boost::shared_ptr<LoadingControl> loading_control;
    bool loading_done = false;
    boost::shared_ptr<BaseMainBuildingScreenControl> opening_screen;
    boost::shared_ptr<BaseMainBuildingScreenControl> open_screen;
    boost::shared_ptr<BaseMainBuildingScreenControl> closing_screen;
    boost::shared_ptr<gui::MessageBoxControl> bonus_box;
    std::string deferred_visit;
    ActionVector arrive_actions;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> arrive_holder;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator;
    bool clouds_enabled = true;
    // The first layer's frame, panels and tutorial close the open screen with
    // the general "close_screen"; the second layer sends that one whenever a
    // building screen has covered the town, so its buildings answer only
    // "close_building_screen".
    bool closes_on_close_screen = true;
    bool remote_visit = false;
    bool remote_view = false;
    bool tooltip_enabled = true;
    bool force_enabled = false;

protected:
    void kill_tooltip();

private:
    void move_hero_to_building(const NamedProperties& action);
    void visit_building(const NamedProperties& action);
    void start_visit(const std::string& name);
    void close_building_screen();
    void screen_steps();
    void grant_visit_bonus();
    void travel_preview();
    void hide_previews();
    void unlock_step();
    void blink_step(float seconds);
    void show_tooltip();
    boost::shared_ptr<Animation3DRenderable> clouds_animation(const std::string& suffix) const;
};

} // namespace orvel::kiln_game::sun_vale
