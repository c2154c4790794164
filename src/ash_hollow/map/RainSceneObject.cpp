/*
 * Runs the town's rain as a small schedule on its own clock, kept in Impl::s. An update first
 * turns due times into pending or deferred flags, then turns pending flags into animation changes,
 * and last looks at the map-items tasks. Town actions reach the same state through on_action,
 * where they release deferred flags or stop and restart the schedule. A read or a copy leaves only
 * restore marks in the schedule; on_ready makes the resumed rain fall due and the next update
 * shows it, so loading has to come before on_ready.
 */
#include "ash_hollow/map/RainSceneObject.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/map/TownActions.h"
#include "ash_hollow/map/WeatherAnimations.h"
#include "ash_hollow/scene/LayerNumbers.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/GameScreenActions.h"
#include "orvel/IStream.h"
#include "orvel/MathUtils.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "orvel/ValueText.h"
#include "orvel_kiln_gui/common/GuiUtils.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/map/MapItemsTaskSceneObject.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/SceneObjectTable.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/make_shared.hpp>

#include <vector>

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<RainSceneObject, 3>
    rain_scene_object_registration("class orvel::kiln_game::ash_hollow::RainSceneObject");

const char rain_node[] = "root/gui/rain";

// The last map-items task of the current tasks that exists decides: active
// and not complete holds the rain off.
bool map_items_task_holds(const logic::BaseScene* scene)
{
    const auto* table = dynamic_cast<const sun_vale::SceneObjectTable*>(scene);
    if (!table || !table->tasks)
        return false;
    bool hold = false;
    // The result is overwritten, not gathered: an active unfinished items task followed by a
    // completed one gives false. Tasks of other types leave it as it was.
    for (const boost::shared_ptr<sun_vale::BaseTaskSceneObject>& task : table->tasks->current_tasks())
        if (const auto* items = dynamic_cast<const sun_vale::MapItemsTaskSceneObject*>(task.get()))
            hold = items->is_active() && !items->is_complete();
    return hold;
}

} // namespace

void read_weather_range(const std::string& text, float& min, float& max)
{
    std::vector<float> numbers;
    orvel::parse_float_list(text, numbers);
    if (numbers.empty())
        return;
    // The cap keeps a clock plus a drawn span far below none, so a real due time cannot pass for
    // no time: 20000000 counts as 10000000.
    for (float& number : numbers)
        number = orvel::math::clamp_number(number, 0.0f, RainSceneObject::max_span, 0.0f);
    min = numbers[0];
    max = numbers.size() > 1 ? numbers[1] : numbers[0];
}

// Holds WeatherAnimations by value, which the header only declares, so it is defined here. The
// action handler and the property updaters point into it and must not outlive it.
struct RainSceneObject::Impl
{
    explicit Impl(RainSceneObject& owner) : object(owner) {}

    // Replaces a start already set rather than adding one. With the clock at 50 and a range of 300
    // to 300 the next start is 350.
    void schedule_next_start()
    {
        s.next_start = orvel::kiln::random_float(s.clock + s.start_time_min, s.clock + s.start_time_max);
    }

    void stop_rain()
    {
        animations.show_start(false, object);
        animations.show_end(false, object);
        s.next_start = none;
        s.rain_end = none;
        s.start_pending = s.start_deferred = s.end_pending = s.end_deferred = false;
    }

    // An action that is not hide_city is cast to a custom action unchecked, so this relies on
    // register_town_actions delivering no third kind.
    void on_action(const logic::BaseAction& action)
    {
        if (action.id == action_id(LayerAction::hide_city)) {
            s.city_visible = !static_cast<const sun_vale::HideCityAction&>(action).hide;
            if (s.start_deferred && s.city_visible) {
                s.start_deferred = false;
                s.start_pending = true;
            }
            if (s.end_deferred && s.city_visible) {
                s.end_deferred = false;
                s.end_pending = true;
            }
            animations.set_city_visible(s.city_visible);
            return;
        }
        const NamedProperties& record = static_cast<const sun_vale::CustomAction&>(action).properties;
        bool* flag = record.name == "enable_dusk"         ? &s.dusk
                     : record.name == "enable_blood_rain" ? &s.blood_rain
                                                          : nullptr;
        bool enable = false;
        if (!flag || !record.get_value("enable", enable))
            return;
        *flag = enable;
        // One flag going off draws a wait even while another is still on, and on_update tests all
        // three holds when the wait runs out. If a dusk ends at clock 100 during a blood rain, a
        // start is set for 400 by default; should the blood rain still last then, that start is
        // dropped and the blood rain's own end draws the next.
        if (enable)
            stop_rain();
        else
            schedule_next_start();
    }

    // Acts only when the answer differs from the last update's. Drawing a wait in every frame
    // without a hold would keep pushing the start away.
    void check_map_items_tasks()
    {
        const bool hold = map_items_task_holds(object.scene());
        if (hold && !s.task_hold)
            stop_rain();
        else if (!hold && s.task_hold)
            schedule_next_start();
        s.task_hold = hold;
    }

    RainSceneObject& object;
    Schedule s;
    WeatherAnimations animations{LayerChannel::rain_scene_object};
    boost::shared_ptr<logic::PacketActionRegistrator> registrator;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> ranges;
};

RainSceneObject::RainSceneObject() : impl_(std::make_unique<Impl>(*this)) {}

// The copy's record is its own: the schedule and flags are taken, a running
// rain resumes at its time as after a load, and registrations and
// renderables are made by the copy's own activation.
RainSceneObject::RainSceneObject(const RainSceneObject& other)
    : SceneObject(other), impl_(std::make_unique<Impl>(*this))
{
    // A source that was read but has not resumed yet carries its restore marks in this copy; the
    // test below covers a source whose animation already runs.
    impl_->s = other.impl_->s;
    if (other.impl_->animations.start_running()) {
        impl_->s.restore_start = true;
        impl_->s.restore_time = other.impl_->animations.start_time();
    }
}

// Defined here because unique_ptr needs the complete Impl to delete it.
RainSceneObject::~RainSceneObject() = default;

// The field order must match read. The ranges and city_visible are not stored: on_ready binds the
// ranges to their properties again, and a new object takes the town as visible until a hide_city
// says otherwise.
void RainSceneObject::write(orvel::io::OStream& stream) const
{
    const Schedule& s = impl_->s;
    stream.write_raw32(io_version);
    stream.write_raw32(std::int32_t{0});
    stream.write_float(s.clock);
    stream.write_float(s.next_start);
    stream.write_float(s.rain_end);
    stream.write_bool(s.start_pending);
    stream.write_bool(s.start_deferred);
    stream.write_bool(s.end_pending);
    stream.write_bool(s.end_deferred);
    // A rain read from a save resumes only at its next update; saved again
    // before that, it is still the schedule's restore that tells it.
    stream.write_bool(s.restore_start || impl_->animations.start_running());
    stream.write_float(s.restore_start ? s.restore_time : impl_->animations.start_time());
    stream.write_bool(s.dusk);
    stream.write_bool(s.task_hold);
    stream.write_bool(s.blood_rain);
}

void RainSceneObject::read(orvel::io::IStream& stream)
{
    Schedule& s = impl_->s;
    const std::int32_t stored = orvel::io::read_version(stream, "IO", io_version);
    std::int32_t reserved = 0;
    stream.read_raw32(reserved);
    const char* const block = "RainSceneObject";
    // Has to be read before rain_end, which falls back on it.
    read_number(stream, s.clock, 0.0f, max_clock, 0.0f);
    read_number(stream, s.next_start, 0.0f, none, none);
    // A damaged end falls due at once rather than never.
    read_number(stream, s.rain_end, 0.0f, none, s.clock);
    read_flag(stream, s.start_pending, block, "start_pending");
    read_flag(stream, s.start_deferred, block, "start_deferred");
    read_flag(stream, s.end_pending, block, "end_pending");
    read_flag(stream, s.end_deferred, block, "end_deferred");
    // The stored running flag becomes a restore mark, since the animations are loaded only in
    // on_ready.
    read_flag(stream, s.restore_start, block, "start_running");
    read_number(stream, s.restore_time, 0.0f, none, 0.0f);
    // Older blocks end sooner: one of version 1 holds the dusk flag but not the two after it,
    // which keep the values they had, false in a new object.
    if (stored >= 1)
        read_flag(stream, s.dusk, block, "dusk");
    if (stored >= 2)
        read_flag(stream, s.task_hold, block, "task_hold");
    if (stored >= 3)
        read_flag(stream, s.blood_rain, block, "blood_rain");
}

void RainSceneObject::activate()
{
    SceneObject::activate();
    Impl* d = impl_.get();
    // The handler captures a raw Impl pointer; the registrator that goes with it is held in that
    // same Impl and released by deactivate.
    impl_->registrator = register_town_actions(*this, [d](const logic::BaseAction& a) { d->on_action(a); });
}

void RainSceneObject::deactivate()
{
    SceneObject::deactivate();
    impl_->registrator.reset();
    impl_->ranges.reset();
    impl_->animations.drop();
}

void RainSceneObject::on_ready()
{
    Impl& d = *impl_;
    Schedule& s = d.s;
    d.animations.load(*this, rain_node);
    d.ranges = boost::make_shared<orvel::kiln::KilnPropertyHolder>(rain_node, orvel::kiln::kCommonPropertyManagerId);
    d.ranges->value("start_time", std::string("300; 300"),
                    orvel::properties::make_property_value_updater<const std::string&>(
                        [&s](const std::string& text) { read_weather_range(text, s.start_time_min, s.start_time_max); }));
    d.ranges->value("rain_time", std::string("180; 180"),
                    orvel::properties::make_property_value_updater<const std::string&>(
                        [&s](const std::string& text) { read_weather_range(text, s.rain_time_min, s.rain_time_max); }));
    d.schedule_next_start();
    // Overrides the wait just drawn: a start equal to the clock is due at the next update, as the
    // test there is "<=".
    if (s.restore_start)
        s.next_start = s.clock;
}

void RainSceneObject::on_update(float seconds)
{
    check_ready();
    Impl& d = *impl_;
    Schedule& s = d.s;
    s.clock += seconds;
    // An unset time is the largest float, so it fails this test without a flag of its own.
    if (s.next_start <= s.clock) {
        s.next_start = none;
        // A start that falls due during a hold is dropped, not deferred; the end of a hold draws a
        // new one.
        if (!s.dusk && !s.task_hold && !s.blood_rain)
            (s.city_visible ? s.start_pending : s.start_deferred) = true;
    }
    if (s.rain_end <= s.clock) {
        s.rain_end = none;
        s.end_deferred = true;
    }
    // Acts in the same update that set the flag above. A new rain starting at clock 400 with a
    // range of 180 to 180 ends at 580.
    if (s.start_pending) {
        // A resumed rain keeps the end it was saved with (or its due end);
        // only a new one draws its length.
        if (!s.restore_start)
            s.rain_end = orvel::kiln::random_float(s.clock + s.rain_time_min, s.clock + s.rain_time_max);
        d.animations.show_start(true, *this);
        if (s.restore_start) {
            s.restore_start = false;
            d.animations.set_start_time(s.restore_time);
        }
        s.start_pending = false;
    }
    // Standing after the start block, an end that is pending together with a start wins.
    if (s.end_pending) {
        d.animations.show_start(false, *this);
        d.animations.show_end(true, *this);
        s.end_pending = false;
    }
    // Closes the cycle: the new dry wait counts from the moment the end animation is found
    // finished, not from the end of the rain.
    if (d.animations.end_finished()) {
        d.animations.show_end(false, *this);
        d.schedule_next_start();
    }
    // Comes last, so a rain begun above is stopped within the same update if a task hold has just
    // come on.
    d.check_map_items_tasks();
}

const RainSceneObject::Schedule& RainSceneObject::schedule() const
{
    return impl_->s;
}

const WeatherAnimations& RainSceneObject::animations() const
{
    return impl_->animations;
}

} // namespace orvel::kiln_game::ash_hollow
