// The hero's values, prices and saved block.
#include "sun_vale/hero/HeroSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/gui/renderables/BaseRenderable.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/catalogues/DiscountsSceneObject.h"
#include "sun_vale/catalogues/FacultyParams.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hud/LayerControlMakers.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/hud/NewsControl.h"
#include "sun_vale/info/SleepScreenControl.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<HeroSceneObject, 2>
    hero_registration("class orvel::kiln_game::sun_vale::HeroSceneObject");

// A ratio whose maximum is 0 (or not a number) counts as 0 instead of
// making prices and factors NaN.
float hero_skill_ratio(float value, float top)
{
    if (!(top != 0.0f))
        return 0.0f;
    // A maximum that is not a number passes the test above, since comparing it with 0 as unequal
    // is true. It is caught here, as is a quotient too large for a float.
    const float ratio = value / top;
    return std::isfinite(ratio) ? ratio : 0.0f;
}

// Halves away from zero, as the shops have always shown prices.
float hero_round_half_away(float p)
{
    // 12.5 becomes 13 and -12.5 becomes -13, while 12.4 goes to 12.9 and is cut to 12.
    return p >= 0 ? std::trunc(p + 0.5f) : std::trunc(p - 0.5f);
}

// Keeps a budget's base maximum above 0: a maximum of 10 lowered by 15 gives -5, which becomes 1.
float hero_positive_max(float top)
{
    return top <= 0 ? 1.0f : top;
}

// `names` keeps the order in which skills were added and `values` is sorted by name, so both are
// written. The two counts are written in different ways, and read_hero_skills matches them with
// its two read_count calls.
void write_hero_skills(orvel::io::OStream& stream, const HeroSkills& skills)
{
    stream.write_raw32(std::int32_t{0});
    stream.write_count(skills.names.size());
    for (const std::string& name : skills.names)
        stream.write_string(name);
    stream.write_raw32(static_cast<std::int32_t>(skills.values.size()));
    for (const auto& [name, skill] : skills.values) {
        stream.write_string(name);
        stream.write_raw32(std::int32_t{0});
        stream.write_float(skill.value);
        stream.write_float(skill.max_value);
    }
}

// Counts grow with what is read: a damaged count ends at the stream's end
// instead of reserving room.
void read_hero_skills(orvel::io::IStream& stream, HeroSkills& skills)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    skills.names.clear();
    const std::int32_t name_count = stream.read_count(true);
    for (std::int32_t i = 0; i < name_count && stream.good(); ++i) {
        std::string name;
        stream.read_string(name);
        // A name cut off by the end of the stream is not kept.
        if (stream.good())
            skills.names.push_back(std::move(name));
    }
    skills.values.clear();
    const std::int32_t count = stream.read_count(false);
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::string name;
        stream.read_string(name);
        std::int32_t zero = 0;
        // The writer puts a zero before each skill's numbers. It is read only to stay in step and
        // is not checked.
        stream.read_raw32(zero);
        SkillValue skill;
        stream.read_float(skill.value);
        stream.read_float(skill.max_value);
        if (stream.good())
            skills.values[name] = skill;
    }
}

} // namespace

// Charges the hero for a stretch of walking: `time_units_k` units a second, so 2 for half a second
// costs 1 unit. The same cost drives the vehicle's effect on morale.
void HeroWalkListener::on_walk(float seconds)
{
    if (!enabled || !hero_)
        return;
    HeroSceneObject& hero = *hero_;
    const float cost = hero.time_units_k * seconds;
    // A vehicle that tires (fun factor below 1) wears morale down to 0, never
    // below: the HUD's bar and its tooltip show 0 to the maximum.
    hero.params.morale = std::max(
        0.0f, std::min(hero.effective_max_morale(), hero.params.morale + hero.vehicle_morale_change(cost)));
    // The units left count as spent, and only the rest of the cost is taken from whatever the
    // handler leaves behind. With 1 left and a cost of 3, a handler that refills to 100 ends at
    // 98.
    if (hero.params.time_units < cost) {
        const float left = hero.params.time_units;
        hero.on_time_units_exhausted();
        hero.params.time_units -= cost - left;
    } else {
        hero.params.time_units -= cost;
    }
}

HeroSceneObject::HeroSceneObject()
    : SubjectSceneObject("hero"),
      move_controls(layer_control_makers().make_move_controls(
          "root/common/arrive_controllers/interface_screens", orvel::kiln::kCommonPropertyManagerId))
{
    // The listener points back to this hero; the destructor detaches it.
    set_walk_listener(boost::make_shared<HeroWalkListener>(this));
}

HeroSceneObject::~HeroSceneObject()
{
    // The members are destroyed after this body, so the walker is detached first and cannot call a
    // listener that is already gone.
    walker.set_listener(nullptr);
}

// Each point of magic_strength adds 3 to the base maximum: 100 with a skill of 10 gives 130.
float HeroSceneObject::effective_max_magic_units() const
{
    return params.max_magic_units + 3.0f * skill_value("magic_strength");
}

// Health adds its value one for one: 100 with a skill of 5 gives 105.
float HeroSceneObject::effective_max_morale() const
{
    return params.max_morale + skill_value("health");
}

// Any name other than the three budgets is taken as a skill, and a skill the hero lacks reads as
// 0. param_max and change_param split the names the same way.
float HeroSceneObject::param(const std::string& name) const
{
    if (name == "time_units")
        return params.time_units;
    if (name == "magic_units")
        return params.magic_units;
    if (name == "morale")
        return params.morale;
    return skill_value(name);
}

float HeroSceneObject::param_max(const std::string& name) const
{
    if (name == "time_units")
        return params.max_time_units;
    if (name == "magic_units")
        return effective_max_magic_units();
    if (name == "morale")
        return effective_max_morale();
    return skill_max(name);
}

// Changes the maximum first and then caps the value at the new one. There is no lower limit, so a
// value can go below 0. Magic and morale are capped at the effective maximum, which includes the
// skill: morale 95 plus 20 with base 100 and health 5 stops at 105.
void HeroSceneObject::change_param(const std::string& name, float delta_value, float delta_max)
{
    if (name == "time_units") {
        const float v = params.time_units + delta_value;
        params.max_time_units = hero_positive_max(params.max_time_units + delta_max);
        params.time_units = std::min(v, params.max_time_units);
    } else if (name == "magic_units") {
        const float v = params.magic_units + delta_value;
        params.max_magic_units = hero_positive_max(params.max_magic_units + delta_max);
        params.magic_units = std::min(v, effective_max_magic_units());
    } else if (name == "morale") {
        const float v = params.morale + delta_value;
        params.max_morale = hero_positive_max(params.max_morale + delta_max);
        params.morale = std::min(v, effective_max_morale());
    } else {
        // Both sums are taken before either is stored, since set_skill_max may itself lower the
        // value. A skill the hero lacks counts as 0 of 0, so a raise without a raised maximum
        // leaves it at 0.
        const float v = skill_value(name) + delta_value;
        const float top = skill_max(name) + delta_max;
        set_skill_max(name, top);
        set_skill_value(name, std::min(v, top));
    }
}

// The maxima stay as they are. Each change is capped on its own, so a negated pass need not bring
// back the old value: 95 plus 10 stops at 100, and minus 10 then gives 90.
void HeroSceneObject::apply_param_changes(const std::map<std::string, float>& deltas, bool negate)
{
    for (const auto& [name, delta] : deltas)
        change_param(name, negate ? -delta : delta, 0.0f);
}

float HeroSceneObject::skill_value(const std::string& name) const
{
    const auto found = skills.values.find(name);
    return found == skills.values.end() ? 0.0f : found->second.value;
}

float HeroSceneObject::skill_max(const std::string& name) const
{
    const auto found = skills.values.find(name);
    return found == skills.values.end() ? 0.0f : found->second.max_value;
}

// A new skill takes its first value as its maximum too. For a known one the value is cut to the
// maximum, with no limit downwards.
void HeroSceneObject::set_skill_value(const std::string& name, float value)
{
    auto found = skills.values.find(name);
    if (found == skills.values.end()) {
        // `names` and `values` must gain a skill together; set_skill_max does the same.
        skills.names.push_back(name);
        found = skills.values.emplace(name, SkillValue{value, value}).first;
    }
    found->second.value = value > found->second.max_value ? found->second.max_value : value;
}

// Lowering the maximum pulls the value down with it; raising it leaves the value alone. A new
// skill starts full.
void HeroSceneObject::set_skill_max(const std::string& name, float top)
{
    auto found = skills.values.find(name);
    if (found == skills.values.end()) {
        skills.names.push_back(name);
        found = skills.values.emplace(name, SkillValue{top, top}).first;
    }
    found->second.max_value = top;
    if (found->second.value > top)
        found->second.value = top;
}

// Full charm takes off a quarter, and the day's discount then applies to what is left. A price of
// 200 with charm 5 of 10 gives 175, and a discount of 0.2 makes it 140. Rounding comes once, at
// the end, so the steps do not add up rounding errors.
float HeroSceneObject::discounted_price(float price, const std::string& discount_name) const
{
    float p = price - price * hero_skill_ratio(skill_value("charm"), skill_max("charm")) * 0.25f;
    const auto* table = dynamic_cast<const SceneObjectTable*>(scene());
    if (table && table->discounts) {
        const DiscountsSceneObject::DiscountData* today = table->discounts->todays_discounts();
        // The day's discount is kept where the paper announces it and the
        // building screens mark it, at its place; a record whose id is the
        // name asked for counts as well, so that records named after their
        // place and records named otherwise are charged alike.
        if (today->place == discount_name || today->name == discount_name)
            p = p - p * today->discount;
    }
    return hero_round_half_away(p);
}

// A factor of 1 plus the skill's share of a percentage read from the scene's properties. The
// percentage is 50 when there is no scene or no such entry: a skill at 5 of 10 then gives 1.25.
float HeroSceneObject::skill_bonus_factor(const std::string& skill, const std::string& influence) const
{
    const logic::BaseScene* town = scene();
    float percent = 50.0f;
    if (town) {
        orvel::kiln::KilnPropertyHolder holder(skills_influence_item_path(town->name(), skill), town->name());
        percent = holder.float_value(influence, 50.0f);
    }
    return 1.0f + (percent / 100.0f) * hero_skill_ratio(skill_value(skill), skill_max(skill));
}

// 1 is neutral: without a vehicle catalogue or a matching vehicle, vehicle_morale_change gives 0.
float HeroSceneObject::vehicle_morale_factor() const
{
    const auto* table = dynamic_cast<const SceneObjectTable*>(scene());
    if (!table || !table->vehicles)
        return 1.0f;
    const VehiclesSceneObject::VehiclePtr found =
        table->vehicles->find_item(current_vehicle_group(), current_vehicle());
    return found ? found->fun_factor : 1.0f;
}

// For an amount of 10, a factor of 0.8 gives -2 and a factor of 1.5 gives 5.
float HeroSceneObject::vehicle_morale_change(float amount) const
{
    return (vehicle_morale_factor() - 1.0f) * amount;
}

// Adds the faculty's skill values and keeps full budgets full. Health and magic_strength raise the
// effective maxima, so a hero at morale 100 of 100 who gains 5 health would otherwise stand at 100
// of 105.
void HeroSceneObject::apply_faculty()
{
    // The three tests must come before the loop, while the old maxima still hold. They compare
    // exactly, so a budget just short of its maximum is not refilled.
    const bool time_full = params.time_units == params.max_time_units;
    const bool morale_full = params.morale == effective_max_morale();
    const bool magic_full = params.magic_units == effective_max_magic_units();
    FacultyParams& faculties = FacultyParams::instance();
    const unsigned count = faculties.skill_count(faculty_name);
    for (unsigned i = 0; i < count; ++i) {
        const std::string& skill = faculties.skill_name(faculty_name, i);
        // The maximum is not raised, so a skill stops at the one it already has.
        change_param(skill, faculties.skill_value(faculty_name, skill), 0.0f);
    }
    if (time_full)
        params.time_units = params.max_time_units;
    if (morale_full)
        params.morale = params.max_morale + skill_value("health");
    if (magic_full)
        params.magic_units = params.max_magic_units + 3.0f * skill_value("magic_strength");
}

// Inside a building the hero does not count as exhausted, even at 0. `current_building` is set
// when the screen starts opening and cleared once it has closed.
bool HeroSceneObject::time_units_exhausted() const
{
    const auto* town = dynamic_cast<const Scene*>(scene());
    return params.time_units <= 0 && (!town || town->current_building.empty());
}

// Takes over a new image and brings what depends on it into line: the head is marked as used in
// the generator, and clothing loaded for another subject is loaded again.
void HeroSceneObject::set_image(const boost::shared_ptr<SubjectImage>& new_image, const std::string& set_name)
{
    image = new_image;
    image_set = set_name;
    // read() releases an image only when this flag is set, so an image that was merely read from a
    // save is dropped without release().
    image_ready = true;
    auto* town = dynamic_cast<Scene*>(scene());
    if (!town || !image)
        return;
    const std::int32_t head = image->part_set("head");
    if (head >= 0)
        town->character_generator.mark_used(set_name, "head", head);
    if (ClothingsSceneObject* clothing = town->clothings.get())
        if (clothing->loaded() && clothing->loaded_image_name() != image->subject())
            clothing->reload();
}

std::string HeroSceneObject::character_image_name() const
{
    return image ? image->subject() : std::string();
}

// `out` keeps its value when the part has no record.
bool HeroSceneObject::start_part_set(const std::string& part, std::int32_t& out) const
{
    const auto found = start_part_sets.find(part);
    if (found == start_part_sets.end())
        return false;
    out = found->second;
    return true;
}

// The walker gets only a bare pointer, so `walk_listener` must hold the listener for as long as
// the walker may call it.
void HeroSceneObject::set_walk_listener(
    const boost::shared_ptr<gui::WayWalkController::WalkListener>& listener)
{
    walk_listener = listener;
    walker.set_listener(listener.get());
}

// The order here is the format, and read() must follow it step by step. A new field goes at the
// end, with a higher `io_version` and a version check in read().
void HeroSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    SubjectSceneObject::write(stream);
    write_hero_params(stream, params);
    write_hero_skills(stream, skills);
    // Tells the reader whether an image and its set name follow.
    stream.write_bool(static_cast<bool>(image));
    if (image) {
        image->write(stream);
        stream.write_string(image_set);
    }
    stream.write_float(time_units_k);
    stream.write_bool(start_pending);
    stream.write_string(faculty_name);
    stream.write_float(speed_before_bonus);
    stream.write_float(bonus_speed);
    stream.write_raw32(static_cast<std::int32_t>(start_part_sets.size()));
    for (const auto& [part, set] : start_part_sets) {
        stream.write_string(part);
        stream.write_raw32(set);
    }
    stream.write_bool(start_part_sets_recorded);
    stream.write_wstring(name);
    stream.write_raw32(last_winner_place);
    stream.write_float(walk_alarm_countdown);
    stream.write_bool(walk_alarm_active);
}

void HeroSceneObject::read(orvel::io::IStream& stream)
{
    // A newer block is refused: reading it as version 6 would misplace
    // whatever it added.
    const std::int32_t version = orvel::io::read_version(stream, "IO", io_version);
    SubjectSceneObject::read(stream);
    read_hero_params(stream, params);
    read_hero_skills(stream, skills);
    // Version 0 has no such flag and its image is always read, hence the default of true.
    bool has_image = true;
    if (version >= 1)
        stream.read_bool(has_image);
    // The old image is given up before the new one is read, even when the block holds none.
    if (image_ready && image)
        image->release();
    image_ready = false;
    image.reset();
    if (has_image && stream.good()) {
        image = boost::make_shared<SubjectImage>();
        image->read(stream);
        if (version >= 1)
            stream.read_string(image_set);
        else
            image_set = "boy_set";
    }
    stream.read_float(time_units_k);
    stream.read_bool(start_pending);
    // Version 0 stored one more flag here. It is read and thrown away so that the following fields
    // stay in place.
    if (version == 0) {
        bool ignored = false;
        stream.read_bool(ignored);
    }
    if (version >= 1)
        stream.read_string(faculty_name);
    // Fields that an older block lacks are skipped here and below, and keep the values the hero
    // already has.
    if (version >= 2) {
        stream.read_float(speed_before_bonus);
        stream.read_float(bonus_speed);
    }
    if (version >= 3) {
        start_part_sets.clear();
        const std::int32_t count = stream.read_count(false);
        for (std::int32_t i = 0; i < count && stream.good(); ++i) {
            std::string part;
            stream.read_string(part);
            std::int32_t set = -1;
            stream.read_raw32(set);
            // An entry cut off by a failed stream is not stored.
            if (stream.good())
                start_part_sets[part] = set;
        }
        stream.read_bool(start_part_sets_recorded);
    }
    if (version >= 4)
        stream.read_wstring(name);
    if (version >= 5)
        stream.read_raw32(last_winner_place);
    if (version >= 6) {
        stream.read_float(walk_alarm_countdown);
        stream.read_bool(walk_alarm_active);
    }
    loaded = true;
}

} // namespace orvel::kiln_game::sun_vale
