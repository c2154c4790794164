#pragma once
// The second layer's HUD object, beside the first layer's
// SVInterfaceSceneObject (sun_vale/hud/SVInterfaceSceneObject.h): it owns
// the AHInterfaceControl from on_ready (and makes a new one on every
// "make_app_window") until deactivate, keeps the HUD's switches, reacts to
// the game's actions and the action language's records, and drives the
// interface mode every frame: 3 while a building is visited, 1 in a
// hidden-object scene, else 0. A new HUD gets mode -1 so that the next
// frame applies the mode again. "show_interface" actions nest: the HUD is
// visible while the shows are at least the hides. The shops' previews reach
// it as a ParamPreviewView.
//
// Stored block ("IO", version 5): the version, the scene-object block, then
// from 1 the buttons switch, from 2 the discounts switch, from 1 the global
// spells and mana panel switches, in version 3 one discarded byte, from 5
// the spells and inventory availability. A newer block throws
// IOVersionException before anything else is read. Main thread only.
#include "ash_hollow/hud/ParamPreviewView.h"
#include "sun_vale/catalogues/FoodsSceneObject.h"
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/hud/InterfaceSceneObject.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace orvel::kiln {
class Control;
}
namespace orvel::kiln_game::logic {
class PacketActionRegistrator;
}
namespace orvel::kiln_game::sun_vale {
class MapItemsTaskSceneObject;
}

namespace orvel::kiln_game::ash_hollow {

class AHInterfaceControl;

class AHInterfaceSceneObject : public sun_vale::InterfaceSceneObject, public ParamPreviewView
{
public:
    static constexpr std::int32_t io_version = 5;

    AHInterfaceSceneObject();
    AHInterfaceSceneObject(const AHInterfaceSceneObject& other);
    AHInterfaceSceneObject& operator=(const AHInterfaceSceneObject&) = delete;
    ~AHInterfaceSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;
    void on_ready() override;

    // sun_vale::InterfaceSceneObject
    void show_stat_preview(const std::string& stat, float value) override;
    void hide_stat_preview(const std::string& stat) override;
    void show_stat_pending(const std::string& stat, float value) override;
    void hide_stat_pending(const std::string& stat) override;
    orvel::math::Point2<int> stat_position(const std::string& stat) override;
    orvel::math::Point2<int> stat_icon_position(const std::string& stat) override;
    void add_money(float amount, float seconds) override;
    void handle_action(const logic::BaseAction& action) override;
    void show_panel_buttons(bool show) override;
    void enable_discounts(bool enable) override;
    void show_global_spells_button(bool show) override;
    void show_mana_panel(bool show) override;
    void set_buttons_active(bool active) override;
    bool mana_panel_visible() override;
    bool global_spells_button_visible() override;
    bool is_over_buttons(const orvel::math::Point2<int>& point) override;

    // ParamPreviewView: the three stat names, others are ignored.
    void show_param_preview(const std::string& param, float value) override
    {
        show_stat_preview(param, value);
    }
    void hide_param_preview(const std::string& param) override { hide_stat_preview(param); }

    // What the later screens and shops ask: false / nothing without a HUD.
    bool is_over_interface(const orvel::math::Point2<int>& point);
    void show_value_preview(const std::string& bar, float value) { show_stat_preview(bar, value); }
    void hide_value_preview(const std::string& bar) { hide_stat_preview(bar); }
    void clear_preview(const std::string& bar) { hide_stat_preview(bar); }
    bool magic_bar_visible() { return mana_panel_visible(); }
    // Restarts the money counter's blinking from its configured count.
    void blink_money();
    // Morale and magic units after the lesson or the meal, clamped to 0 and
    // their maxima; a lesson only while the hero has the time, its
    // conditions hold and it is not learned yet.
    void preview_skill_course(const std::string& group,
                              const sun_vale::SkillCoursesSceneObject::SkillCourseDataProp& course);
    void preview_spell(const std::string& group, const sun_vale::SpellsSceneObject::SpellDataProp& spell);
    void preview_food(const sun_vale::FoodsSceneObject::FoodDataProp& food);

    // The scene's first active, incomplete map-items task; null without.
    sun_vale::MapItemsTaskSceneObject* current_map_items_task() const;
    // The hint button (at `start`, screen coordinates): a hint over one of
    // that task's items still on the map.
    void on_hint(const orvel::math::Point2<int>& start);
    void on_exit_zone();

    const boost::shared_ptr<AHInterfaceControl>& control() const { return hud_; }
    std::int32_t show_count() const { return show_count_; }
    int mode() const { return mode_; }
    bool buttons_shown() const { return buttons_shown_; }
    bool discounts_enabled() const { return discounts_enabled_; }
    bool mana_panel_shown() const { return mana_panel_shown_; }
    bool spells_available() const { return spells_available_; }
    bool inventory_available() const { return inventory_available_; }
    bool visiting_building() const { return visiting_building_; }
    bool tasks_changed() const { return tasks_changed_; }

    // While set, the interface takes its hidden-object mode (1) from the
    // next update.
    bool hidden_object_mode = false;
    // Set by the home-customising client while it lives.
    bool home_mode = false;

private:
    void create_hud();
    void on_custom_action(const NamedProperties& custom);
    // Shows the menu buttons while both switches allow, outside mode 1.
    void apply_menu_buttons();
    void update_mode();

    boost::shared_ptr<AHInterfaceControl> hud_;
    std::int32_t show_count_ = 0;
    bool buttons_shown_ = true;
    bool discounts_enabled_ = false;
    bool global_spells_button_shown_ = false;
    bool mana_panel_shown_ = true;
    bool menu_enabled_ = true;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator_;
    int mode_ = 0;
    bool visiting_building_ = false;
    boost::shared_ptr<orvel::kiln::Control> hint_;
    bool spells_available_ = false;
    bool inventory_available_ = false;
    bool tasks_changed_ = false;
    bool hint_available_ = false;
};

} // namespace orvel::kiln_game::ash_hollow
