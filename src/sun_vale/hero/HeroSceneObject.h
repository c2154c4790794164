#pragma once
// The player's character on the town map: a walking subject with the
// values the life simulation measures (money, time units, magic units,
// morale, skills), its job, home, faculty and character image, and its day
// from morning to sleep. Shops, tasks and catalogues reach it through the
// scene's table (and the layer's HeroView); every change of a budget or a
// skill goes through change_param, every change of money through
// HeroParams::accumulate_increase.
//
// Stored block ("IO", version 6): the version, the subject block, the
// parameter record, the skills (version 0: names, count, then name, 0,
// value, maximum), then the image with its set (from 1), time_units_k,
// start_pending, the faculty (1), the speed bonus (2), the start part sets
// (3), the name (4), the last winner place (5), the walk alarm (6). Version 0
// always holds an image and one more bool after start_pending. A newer block
// throws IOVersionException before anything is read.
//
// Main thread only.
#include "sun_vale/characters/SubjectSceneObject.h"
#include "sun_vale/hero/HeroParams.h"
#include "sun_vale/hero/HeroView.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvel::kiln {
class Control;
}
namespace orvel::kiln_game {
class BaseRenderable;
}
namespace orvel::kiln_game::gui {
class MessageBoxControl;
}
namespace orvel::kiln_game::logic {
struct BaseAction;
class PacketActionRegistrator;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::sun_vale {

class MoveControlsController;
class NewsControl;
class Scene;
class SleepScreenControl;
class SubjectImage;

struct SkillValue
{
    float value = 0;
    float max_value = 0;
};

struct HeroSkills
{
    // In the order the skills first got a value.
    std::vector<std::string> names;
    std::map<std::string, SkillValue> values;
};

class HeroSceneObject;

// Turns the walked seconds into spent time units.
class HeroWalkListener : public gui::WayWalkController::WalkListener
{
public:
    explicit HeroWalkListener(HeroSceneObject* hero) : hero_(hero) {}
    void on_walk(float seconds) override;
    bool enabled = true;

private:
    HeroSceneObject* hero_;
};

class HeroSceneObject : public SubjectSceneObject, public HeroView
{
public:
    static constexpr std::int32_t io_version = 6;

    HeroSceneObject();
    ~HeroSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;
    void on_ready() override;

    // The faculty's skill bonuses; a budget that was full stays full.
    virtual void apply_faculty();
    // The day must end: no time units left and no building screen up.
    virtual bool time_units_exhausted() const;
    virtual void on_time_units_exhausted();
    // What every end of day clears of the day's state, whichever layer ends
    // it: the meal (potions count as one), the morning news flag and the
    // walk speed a timed bonus raised.
    void clear_day_flags();
    virtual void set_free_walk(bool free) { (void)free; }
    virtual void on_morning() {}

    float effective_max_magic_units() const;
    float effective_max_morale() const;
    float param(const std::string& name) const;
    float param_max(const std::string& name) const;
    void change_param(const std::string& name, float delta_value, float delta_max) override;
    // Every entry in key order, negated when asked.
    void apply_param_changes(const std::map<std::string, float>& deltas, bool negate);

    float skill_value(const std::string& name) const;
    float skill_max(const std::string& name) const;
    void set_skill_value(const std::string& name, float value);
    void set_skill_max(const std::string& name, float top);

    // The charm discount (a quarter of the price at full charm) and today's
    // discount when it is for the place given (the building the newspaper
    // announces it for), rounded half away from zero.
    float discounted_price(float price, const std::string& discount_name) const override;
    // 1 + the influence percentage of the skill ("skills_influence") times
    // the skill's ratio.
    float skill_bonus_factor(const std::string& skill, const std::string& influence) const;
    // (k - 1) x amount for the morale factor k of the hero's vehicle (1
    // without one).
    float vehicle_morale_change(float amount) const;
    float vehicle_morale_factor() const;

    void set_image(const boost::shared_ptr<SubjectImage>& image, const std::string& set_name);
    bool start_part_set(const std::string& part, std::int32_t& out) const;
    bool morning_news_showing() const { return news_control || news_box; }
    void set_walk_listener(const boost::shared_ptr<gui::WayWalkController::WalkListener>& listener);

    // The relax gains of the hero's leftover time units (0 without any).
    void relax_at_home(float* morale_gain, float* magic_gain);
    void on_action(const logic::BaseAction& action);
    void on_skills_property(const std::string& list);

    // HeroView
    std::string faculty() const override { return faculty_name; }
    float money() const override { return params.money; }
    float skill(const std::string& name) const override { return skill_value(name); }
    std::string job_name() const override { return params.job; }
    std::string vehicle_group() const override { return current_vehicle_group(); }
    std::string vehicle_name() const override { return current_vehicle(); }
    std::vector<std::string> skill_names() const override { return skills.names; }
    std::string character_image_name() const override;

    std::wstring name = L"Unonimous";
    HeroParams params;
    HeroSkills skills;
    bool loaded = false;
    boost::shared_ptr<SubjectImage> image;
    std::string image_set;
    bool image_ready = false;
    std::int32_t last_winner_place = -1;
    std::map<std::string, std::int32_t> start_part_sets;
    bool start_part_sets_recorded = false;
    std::string faculty_name;
    boost::shared_ptr<gui::WayWalkController::WalkListener> walk_listener;
    float time_units_k = 1.0f;
    float speed_before_bonus = 0;
    float bonus_speed = 0;
    float leftover_time_units = 0;
    bool walk_alarm_active = false;
    float walk_alarm_countdown = 0;
    bool news_was_subscribed = false;
    boost::shared_ptr<BaseRenderable> job_icon;
    boost::shared_ptr<BaseRenderable> home_icon;
    bool start_pending = true;
    boost::shared_ptr<orvel::kiln::Control> stat_screen;
    boost::shared_ptr<SleepScreenControl> sleep_screen;
    boost::shared_ptr<NewsControl> news_control;
    boost::shared_ptr<gui::MessageBoxControl> news_box;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator;
    // Empty while no controls mover is installed (see LayerControlMakers).
    std::unique_ptr<MoveControlsController> move_controls;

private:
    void read_start_values();
    // A new game's hero without a picture (the scene description stores
    // none and the first layer has no character maker) takes one of the
    // boy's set in the first set of each part, dressed as the scene dresses
    // a new hero picture: without it the hero has no figure on the map and
    // none in the HUD's corner. Nothing changes when the set has no pieces.
    void give_start_image(Scene& town);
    void walk_alarm_step(float seconds);
    void record_start_part_sets();
    void morning();
    void news_question();
    void news_step();
    // Takes the morning's newspaper page out of the game screen's layer and
    // lets it go: whoever else still holds the page must not keep it shown.
    void put_away_news();
    void compose_head();
    void open_stat_screen();
    void dispatch_attach(orvel::kiln::Control* control);
    void dispatch_plain(const char* id);
    // Hidden for the mover, or always without one.
    bool slide_hidden(const std::string& name) const;
    bool slide_hiding(const std::string& name) const;
};

} // namespace orvel::kiln_game::sun_vale
