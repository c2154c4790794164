#pragma once
// The first layer's tutorial: it leads a new player through the first day
// (the town hall, a job, work until the money task is met, a meal, the
// first night) with dialogs, a target marker over the building to go to
// and blocked clicks on the others, shows each building's description box
// the first time the building opens, hides part of the HUD until the first
// night is over, and gives one-time tips (morale, mana, global spells, the
// tasks button, skill courses, low morale, missed meals). It waits at its
// first interactive frame for the game's tutorial switch: off, it shows the
// HUD and leaves the scene; on, it leaves once every step and tip is done,
// including the six first-duel tips the duel window sets.
//
// Stored block ("IO", version 12): the version, the scene object's block,
// started, town hall, job, earn-money dialog, work, meal, slept; from 1 the
// eat reminder and morale tips and the buildings still to describe; from 2
// the global-spell and mana flags, the first work and the earn-money
// balloon (below 3 a second name set follows and is dropped); from 4 the
// target building (a version 5 block has one more byte, dropped); 7 the
// tasks-button tip; 8 the target name; 9 the six duel tips; 10 the course
// tip; 11 the low-morale tip; 12 the not-eat tip. The welcome counts as
// given when the block's target is the town hall's or the hall was reached.
// An older block leaves
// the later fields as they are; a newer one throws IOVersionException
// before anything else is read. Counts are checked against the bytes left.
// Main thread only; it may remove itself in its own update.
#include "orvel/Math2D.h"
#include "sun_vale/scene/SceneObject.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <set>
#include <string>

namespace orvel::kiln_game {
class Animation3DRenderable;
}
namespace orvel::kiln_game::gui {
class MessageBoxControl;
}
namespace orvel::kiln_game::logic {
class PacketActionRegistrator;
struct BaseAction;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::sun_vale {

class BuildingSceneObject;
class Scene;

class TutorialSceneObject : public SceneObject
{
public:
    static constexpr std::int32_t io_version = 12;
    static constexpr std::size_t duel_tip_count = 6;

    TutorialSceneObject();
    ~TutorialSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void on_added() override;
    void activate() override;
    void deactivate() override;
    void on_ready() override;

    void on_action(const logic::BaseAction& action);
    // Points the marker at the building and blocks clicks on the others;
    // empty names lift the blocks.
    void set_target(const std::string& target, const std::string& building);
    // The hook of a blocked building: a warning box; true keeps it shut.
    bool on_other_building_click(const std::string& building);
    bool is_finished() const;

    // The duel window's six first-duel tips.
    std::array<bool, duel_tip_count>& duel_tips() { return duel_tips_; }

    bool started() const { return started_; }
    bool town_hall_visited() const { return town_hall_visited_; }
    bool job_taken() const { return job_taken_; }
    bool earn_money_shown() const { return earn_money_shown_; }
    bool work_done() const { return work_done_; }
    bool first_work_seen() const { return first_work_seen_; }
    bool meal_eaten() const { return meal_eaten_; }
    bool slept() const { return slept_; }
    bool eat_reminder_shown() const { return eat_reminder_shown_; }
    bool morale_desc_shown() const { return morale_desc_shown_; }
    bool global_spell_help_shown() const { return global_spell_help_shown_; }
    bool mana_desc_shown() const { return mana_desc_shown_; }
    bool global_spell_learned() const { return global_spell_learned_; }
    bool global_spell_applied() const { return global_spell_applied_; }
    bool task_button_help_shown() const { return task_button_help_shown_; }
    bool course_tip_shown() const { return course_tip_shown_; }
    bool low_morale_tip_shown() const { return low_morale_tip_shown_; }
    bool not_eat_tip_shown() const { return not_eat_tip_shown_; }
    const std::set<std::string>& buildings_to_describe() const { return buildings_to_describe_; }
    const std::string& target_building() const { return target_building_; }
    const std::string& target_name() const { return target_name_; }
    float visit_reminder_delay() const { return visit_reminder_delay_; }
    const boost::shared_ptr<Animation3DRenderable>& target_renderable() const { return target_renderable_; }
    const boost::shared_ptr<gui::MessageBoxControl>& message_box() const { return message_box_; }

private:
    Scene* town() const;
    bool no_dialog() const;
    bool no_building_open() const;
    bool quiet() const;
    bool hero_has_job() const;
    std::string work_building() const;
    bool hero_at(const std::string& building) const;
    void show(const std::string& dialog, float delay = 0.0f);
    void next_page();
    void run_close_screen();
    void show_full_interface(bool show);
    void show_box(const std::wstring& text);
    void describe(const std::string& building);
    void place_balloon(const orvel::math::Point2<int>& position, int flip_horizontal, int flip_vertical);
    void point_balloon_at_work_building();
    void remove_self();
    void main_steps(float seconds);
    void tips();
    void on_building_opening(const logic::BaseAction& action);
    void on_building_opened(const logic::BaseAction& action);
    void on_building_closing(const logic::BaseAction& action);
    void on_job_maked();

    bool started_ = false;
    bool task_panel_shown_ = false;
    bool town_hall_visited_ = false;
    bool job_taken_ = false;
    bool earn_money_shown_ = false;
    bool work_done_ = false;
    bool go_work_shown_ = false;
    bool first_work_seen_ = false;
    bool meal_eaten_ = false;
    bool slept_ = false;
    bool go_sleep_shown_ = false;
    bool eat_reminder_shown_ = false;
    bool morale_desc_shown_ = false;
    bool global_spell_help_shown_ = false;
    bool mana_desc_shown_ = false;
    bool global_spell_learned_ = false;
    bool global_spell_applied_ = false;
    bool task_button_help_shown_ = false;
    std::set<std::string> buildings_to_describe_;
    std::string target_building_;
    bool jobs_screen_opened_ = false;
    bool earn_money_balloon_placed_ = false;
    bool go_work_balloon_placed_ = false;
    bool at_work_building_ = false;
    bool work_building_entered_ = false;
    bool new_global_spell_ = false;
    float visit_reminder_delay_ = 3.0f;
    boost::shared_ptr<Animation3DRenderable> target_renderable_;
    boost::shared_ptr<gui::MessageBoxControl> message_box_;
    std::string target_name_;
    std::array<bool, duel_tip_count> duel_tips_{};
    bool course_tip_shown_ = false;
    bool low_morale_tip_shown_ = false;
    bool not_eat_tip_shown_ = false;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator_;
    bool removed_ = false;
};

} // namespace orvel::kiln_game::sun_vale
