/*
 * Runs one timed bonus at a time for a scene. activate reads the bonus definitions from the
 * property tree, through set_names and set_skills, and has to come before activate_bonus, which
 * looks its name up among them. activate_bonus sets the end in game time and shows the icon,
 * on_update ends the bonus when that time is reached, and bonus_value gives other code its effect
 * in between. Only the running bonus's name and end time are saved; activate builds the rest
 * again.
 */
#include "ash_hollow/hero/BonusesSceneObject.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/hero/ActiveBonusControlMaker.h"
#include "ash_hollow/hero/BonusSkillsPropertyValueSelecter.h"
#include "ash_hollow/scene/SceneObjectLookup.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/BaseScene.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/ListText.h"
#include "orvel/LogChannel.h"
#include "orvel/MathUtils.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "orvel_kiln_gui/common/GuiUtils.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include <cmath>
#include <limits>

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<BonusesSceneObject, 2>
    bonuses_scene_object_registration("class orvel::kiln_game::ash_hollow::BonusesSceneObject");

void bonus_log_line(const std::string& line)
{
    if (orvel::LogMessage m = log_channel(LayerChannel::bonuses_scene_object).message(); m.stream)
        *m.stream << line << std::endl;
}

} // namespace

ActiveBonusControlMaker& active_bonus_control_maker()
{
    // A function static is built on first use, so a maker can be installed even during static
    // initialisation.
    static ActiveBonusControlMaker maker;
    return maker;
}

struct BonusesSceneObject::Impl
{
    struct BonusDataProp
    {
        // A share of the hero's maximum time units, not a number of units: 0.5 with a maximum of
        // 100 lasts 50 units.
        float lifetime = 1.0f;
        std::map<std::string, float> skills;
        // Declared after the values its updaters write to, so the record lets go of it before they
        // are destroyed.
        boost::shared_ptr<orvel::kiln::KilnPropertyHolder> holder;
    };

    explicit Impl(BonusesSceneObject& owner) : object(owner) {}

    // The hero's maximum and current time units (0 without a hero).
    void time_units(float& top, float& now) const
    {
        // Set first, so that the early return leaves both outputs defined.
        top = now = 0;
        const auto* town = dynamic_cast<const sun_vale::Scene*>(scene);
        if (!town || !town->hero)
            return;
        top = town->hero->param_max("time_units");
        now = town->hero->param("time_units");
    }

    // Time grows as units are spent: on day 3 with a maximum of 100 and 30 units left it is 3 *
    // 100 + 70 = 370. Without a hero the maximum is 0, and so is the result.
    float game_time() const
    {
        const auto* town = dynamic_cast<const sun_vale::Scene*>(scene);
        float top = 0;
        float now = 0;
        time_units(top, now);
        const float days = town ? static_cast<float>(static_cast<std::uint32_t>(town->days)) : 0.0f;
        return days * top + (top - now);
    }

    // Rebuilds the whole map whenever "names" changes. current_bonus is left alone: if its name is
    // gone from the new list, bonus_value falls back to the caller's default until the bonus ends.
    void set_names(const std::string& text)
    {
        bonuses.clear();
        if (!holder)
            return;
        std::vector<std::string> names;
        orvel::split_list(names, text);
        for (const std::string& name : names) {
            auto data = boost::make_shared<BonusDataProp>();
            data->holder = boost::make_shared<orvel::kiln::KilnPropertyHolder>(holder->orvel::properties::PropertyHolder::name() +
                                                                                   "/" + name,
                                                                               holder->manager_id());
            data->lifetime = data->holder->float_value("lifetime", 1.0f,
                                                       orvel::properties::make_value_updater(&data->lifetime));
            // The updater is held by the record's own property holder; a shared pointer in it
            // would form a cycle and the record would never be freed.
            const boost::weak_ptr<BonusDataProp> weak = data;
            // The returned text is not used: the skills reach the record through the updater
            // alone.
            data->holder->value("skills", std::string(),
                                orvel::properties::make_property_value_updater<const std::string&>(
                                    [weak](const std::string& skills) { set_skills(skills, weak); }));
            if (orvel::properties::ValueSelecters* registry = orvel::properties::value_selecters())
                orvel::properties::value_selecters_register(*registry, data->holder->orvel::properties::PropertyHolder::name(),
                                                            "skills",
                                                            boost::make_shared<BonusSkillsPropertyValueSelecter>());
            // A name listed twice keeps only the later record.
            bonuses[name] = data;
        }
    }

    static void set_skills(const std::string& text, const boost::weak_ptr<BonusDataProp>& weak)
    {
        // The record may already have been dropped by a newer list of names; there is then nothing
        // to fill.
        const boost::shared_ptr<BonusDataProp> data = weak.lock();
        if (!data)
            return;
        data->skills.clear();
        std::vector<std::string> names;
        orvel::split_list(names, text);
        for (const std::string& skill : names) {
            // Each skill has a node of its own below the bonus's, "<bonus>/skills/<skill>". Its
            // "value" is read without an updater, so an edit there counts only when the skills are
            // read again.
            orvel::kiln::KilnPropertyHolder node(data->holder->orvel::properties::PropertyHolder::name() + "/skills/" + skill,
                                                 data->holder->manager_id());
            // Keeps the factor finite, with 0 standing in for a NaN, because callers multiply by
            // it, as the hero's speed does.
            data->skills[skill] = orvel::math::clamp_number(node.float_value("value", 0.0f),
                                                            -std::numeric_limits<float>::max(),
                                                            std::numeric_limits<float>::max(), 0.0f);
        }
    }

    void show_control(const std::string& name, float end)
    {
        game_area_offset = orvel::kiln::game_area_offset();
        // The previous icon goes first, even if no new one can be made.
        control.reset();
        const ActiveBonusControlMaker& maker = active_bonus_control_maker();
        if (!maker || !scene)
            return;
        // The icon calls this from its own code, so the callback only raises a flag; resetting
        // control here could destroy the icon in the middle of its call. on_update releases it
        // later.
        control = maker(*scene, name, end, [this] { release_control = true; });
        if (!control)
            return;
        // Shifts the icon from where the maker put it by the current offset of the game area,
        // which on_make_app_window later measures from.
        move_control(game_area_offset.x, game_area_offset.y);
        // The event carries a bare pointer; control stays the owner here.
        if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(object))
            dispatcher->dispatch(AttachControlEvent(control.get(), 2, 0));
    }

    void move_control(int dx, int dy)
    {
        if (!control)
            return;
        const orvel::math::Point2<int> at = control->position();
        control->set_position(orvel::math::Point2<int>(at.x + dx, at.y + dy));
    }

    // Moves the icon by the difference alone: an offset going from (0, 0) to (40, 10) moves it by
    // 40 and 10, and a repeated event with the same offset moves nothing.
    void on_make_app_window()
    {
        const orvel::math::Point2<int> now = orvel::kiln::game_area_offset();
        move_control(now.x - game_area_offset.x, now.y - game_area_offset.y);
        game_area_offset = now;
    }

    BonusesSceneObject& object;
    logic::BaseScene* scene = nullptr;
    std::map<std::string, boost::shared_ptr<BonusDataProp>> bonuses;
    // Empty means that no bonus is running; end_time has a meaning only while this is set.
    std::string current_bonus;
    float end_time = 0;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> holder;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator;
    boost::shared_ptr<orvel::kiln::Control> control;
    bool release_control = false;
    orvel::math::Point2<int> game_area_offset = orvel::kiln::game_area_offset();
};

BonusesSceneObject::BonusesSceneObject() : impl_(std::make_unique<Impl>(*this)) {}

BonusesSceneObject::~BonusesSceneObject() = default;

boost::shared_ptr<BonusesSceneObject> BonusesSceneObject::find(const logic::BaseScene& scene)
{
    return find_scene_object<BonusesSceneObject>(&scene);
}

void BonusesSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    // A fixed 0 that read takes in and ignores; both sides need it to stay in step.
    stream.write_raw32(std::int32_t{0});
    stream.write_string(impl_->current_bonus);
    stream.write_float(impl_->end_time);
}

void BonusesSceneObject::read(orvel::io::IStream& stream)
{
    orvel::io::read_version(stream, "IO", io_version);
    std::int32_t reserved = 0;
    stream.read_raw32(reserved);
    stream.read_string(impl_->current_bonus);
    stream.read_float(impl_->end_time);
    // A NaN or infinite end would never fall due: such a bonus ends at once.
    if (!std::isfinite(impl_->end_time))
        impl_->end_time = 0;
}

void BonusesSceneObject::activate()
{
    SceneObject::activate();
    Impl& d = *impl_;
    d.scene = scene();
    if (!d.scene)
        return;
    // The holder must be in place before "names" is asked for, since set_names returns at once
    // without it.
    d.holder = boost::make_shared<orvel::kiln::KilnPropertyHolder>("root/scenes/" + d.scene->name() + "/bonuses",
                                                                   d.scene->name());
    d.holder->value("names", std::string(),
                    orvel::properties::make_property_value_updater<const std::string&>(
                        [&d](const std::string& names) { d.set_names(names); }));
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*this)) {
        d.registrator = boost::make_shared<logic::PacketActionRegistrator>(dispatcher);
        d.registrator->register_action(action_id(LayerAction::make_app_window),
                                       [&d](const logic::BaseAction&) { d.on_make_app_window(); });
    }
    // A bonus loaded by read, or still running from an earlier activation, gets its icon back here
    // with its original end time.
    if (!d.current_bonus.empty())
        d.show_control(d.current_bonus, d.end_time);
}

void BonusesSceneObject::deactivate()
{
    SceneObject::deactivate();
    // The definitions go, but current_bonus and end_time stay, so a later activate can resume the
    // bonus.
    impl_->bonuses.clear();
    impl_->holder.reset();
    impl_->registrator.reset();
}

void BonusesSceneObject::on_update(float /*seconds*/)
{
    Impl& d = *impl_;
    // Clearing the name is all it takes to end a bonus, as bonus_value tests it first. The icon is
    // released separately, through its own flag below.
    if (!d.current_bonus.empty() && d.game_time() >= d.end_time) {
        bonus_log_line("Bonus " + d.current_bonus + " deactivated");
        d.current_bonus.clear();
    }
    if (d.release_control) {
        d.control.reset();
        d.release_control = false;
    }
}

void BonusesSceneObject::activate_bonus(const std::string& name)
{
    Impl& d = *impl_;
    // An unknown name leaves the running bonus untouched; a known one replaces it, and nothing of
    // the old one is added to the new.
    const auto found = d.bonuses.find(name);
    if (found == d.bonuses.end())
        return;
    float top = 0;
    float now = 0;
    d.time_units(top, now);
    d.current_bonus = name;
    // The lifetime follows the property window as typed: a NaN counts as
    // the default share, a negative one as none.
    const float lifetime =
        orvel::math::clamp_number(found->second->lifetime, 0.0f, std::numeric_limits<float>::max(), 1.0f);
    // At game time 370 with a maximum of 100, a lifetime of 0.5 ends the bonus at 420, on day 4
    // with 20 units spent. A lifetime of 0 ends it at the next update.
    d.end_time = d.game_time() + top * lifetime;
    // A huge lifetime can overflow the sum to infinity, which read would turn into 0; the largest
    // float survives saving.
    if (!std::isfinite(d.end_time))
        d.end_time = std::numeric_limits<float>::max();
    bonus_log_line("Bonus " + name + " activated");
    d.show_control(name, d.end_time);
}

// The default also covers a bonus whose definition is gone and one that does not list this skill,
// so callers can pass their neutral value, such as 1 for a factor.
float BonusesSceneObject::bonus_value(const std::string& skill, float default_value) const
{
    if (impl_->current_bonus.empty())
        return default_value;
    const auto bonus = impl_->bonuses.find(impl_->current_bonus);
    if (bonus == impl_->bonuses.end())
        return default_value;
    const auto value = bonus->second->skills.find(skill);
    return value == bonus->second->skills.end() ? default_value : value->second;
}

std::map<std::string, float> BonusesSceneObject::bonus_skills(const std::string& name) const
{
    const auto bonus = impl_->bonuses.find(name);
    return bonus == impl_->bonuses.end() ? std::map<std::string, float>() : bonus->second->skills;
}

float BonusesSceneObject::game_time() const
{
    return impl_->game_time();
}

const std::string& BonusesSceneObject::current_bonus() const
{
    return impl_->current_bonus;
}

float BonusesSceneObject::end_time() const
{
    return impl_->end_time;
}

// Gives the value as it was read, without the limits activate_bonus applies; -1 stands for an
// unknown name.
float BonusesSceneObject::lifetime(const std::string& name) const
{
    const auto bonus = impl_->bonuses.find(name);
    return bonus == impl_->bonuses.end() ? -1.0f : bonus->second->lifetime;
}

std::size_t BonusesSceneObject::bonus_count() const
{
    return impl_->bonuses.size();
}

// Empty when no maker is installed, when the maker returned nothing, or once the expired icon has
// been released.
const boost::shared_ptr<orvel::kiln::Control>& BonusesSceneObject::control() const
{
    return impl_->control;
}

} // namespace orvel::kiln_game::ash_hollow
