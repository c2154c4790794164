/*
 * Keeps one record per name in controls_ and a separate entry for each running slide in showing_
 * or hiding_. A call to show or hide goes through start_slide, which takes the name out of the
 * opposite map and copies its record into an entry; on_update then moves the entries through
 * slide_step and erases those that arrive. Whether a control is shown or hidden is read from its
 * actual position, not from these maps, and show_after_hidden uses that test to hold back slides
 * in.
 */
#include "sun_vale/hud/MoveControlsController.h"

#include "orvel/Profiler.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "orvel_kiln_sound/SoundFunctions.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hud/SlideMotion.h"

#include <cmath>

namespace orvel::kiln_game::sun_vale {

using orvel::properties::make_value_updater;

namespace {

// The coordinates become floats before the subtraction, so far-apart points cannot overflow an
// int. From (0, 0) to (3, 4) gives 5.
float point_distance(const orvel::math::Point2<int>& a, const orvel::math::Point2<int>& b)
{
    const float dx = static_cast<float>(b.x) - static_cast<float>(a.x);
    const float dy = static_cast<float>(b.y) - static_cast<float>(a.y);
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

MoveControlsController::MoveControlsController(const std::string& path, const std::string& manager_id)
    : properties_(path, manager_id)
{
    properties_.float_value("start_speed", start_speed_, make_value_updater<float>(&start_speed_));
    properties_.float_value("delta_speed", delta_speed_, make_value_updater<float>(&delta_speed_));
    properties_.value("show_sound", show_sound_, make_value_updater<std::string>(&show_sound_));
    properties_.value("hide_sound", hide_sound_, make_value_updater<std::string>(&hide_sound_));
}

// The holders' updaters write into this object: they go first.
MoveControlsController::~MoveControlsController()
{
    controls_.clear();
    showing_.clear();
    hiding_.clear();
}

void MoveControlsController::add_control(const std::string& name,
                                         const boost::weak_ptr<orvel::kiln::Control>& control,
                                         const orvel::math::Point2<int>& shown,
                                         const orvel::math::Point2<int>& hidden)
{
    // The own speeds stay at -1, so slides of this name use the controller's speeds. Replacing a
    // record that had a property holder also drops the record's hold on it.
    ControlRecord record;
    record.control = control;
    record.shown = shown;
    record.hidden = hidden;
    controls_[name] = record;
}

void MoveControlsController::add_control(const std::string& path, const std::string& name,
                                         const boost::weak_ptr<orvel::kiln::Control>& control,
                                         const orvel::math::Point2<int>& shown,
                                         const orvel::math::Point2<int>& hidden, const std::string& manager_id)
{
    // The record is filled in place, not built locally and copied in as above, because the
    // updaters keep the addresses of its speed fields. Resetting it first releases the old holder
    // before the new one is tied to the same fields.
    ControlRecord& record = controls_[name];
    record = ControlRecord();
    record.control = control;
    record.shown = shown;
    record.hidden = hidden;
    // The record sits in a node-based map, so the updaters' field
    // addresses stay valid until the record is replaced or erased, and the
    // holder goes with it.
    record.own_properties = boost::shared_ptr<orvel::kiln::KilnPropertyHolder>(
        new orvel::kiln::KilnPropertyHolder(path, manager_id));
    // The default is the controller's speed at this moment, not -1, so a record that falls back to
    // it does not follow later edits of the controller's "start_speed".
    record.own_start_speed = record.own_properties->float_value(
        "start_speed", start_speed_, make_value_updater<float>(&record.own_start_speed));
    record.own_delta_speed = record.own_properties->float_value(
        "delta_speed", delta_speed_, make_value_updater<float>(&record.own_delta_speed));
}

void MoveControlsController::remove_control(const std::string& name)
{
    // All three maps must lose the name: a running entry has its own weak pointer and would go on
    // moving the control without a record. The control itself stays where it is.
    controls_.erase(name);
    showing_.erase(name);
    hiding_.erase(name);
}

void MoveControlsController::show(const std::string& name, const std::string& target, const std::string& start)
{
    start_slide(name, target, start, true);
}

void MoveControlsController::hide(const std::string& name, const std::string& target, const std::string& start)
{
    start_slide(name, target, start, false);
}

void MoveControlsController::start_slide(const std::string& name, const std::string& target_name,
                                         const std::string& start_name, bool in)
{
    // A second request in the same direction is ignored, even with other position names, so it
    // neither restarts the slide nor repeats the sound.
    std::map<std::string, MovingEntry>& into = in ? showing_ : hiding_;
    std::map<std::string, MovingEntry>& other = in ? hiding_ : showing_;
    if (into.count(name))
        return;
    const auto found = controls_.find(name);
    if (found == controls_.end())
        return;
    const ControlRecord& record = found->second;
    const boost::shared_ptr<orvel::kiln::Control> control = record.control.lock();
    if (!control)
        return;
    // The opposite slide is cancelled only once the name and its control are known to exist, and
    // before the check for being at the target. So a show right after a hide that has not moved
    // yet cancels the hide and needs no slide of its own.
    other.erase(name);

    // Without a named start this is only the end the distance is measured from, and the control is
    // not moved to it. A named start makes the control jump there at once.
    orvel::math::Point2<int> start = in ? record.hidden : record.shown;
    if (const auto named = positions.find(start_name); named != positions.end()) {
        start = named->second;
        control->set_position(start);
    }
    orvel::math::Point2<int> target = in ? record.shown : record.hidden;
    if (const auto named = positions.find(target_name); named != positions.end())
        target = named->second;
    // Nothing is left to travel, so no entry is made and no sound is played.
    if (control->position() == target)
        return;

    // The entry's ends may differ from the record's when positions were named. For example, with
    // hidden at (0, 0) and shown at (0, 100), a control caught at (0, 40) while sliding in starts
    // its way out from (0, 100) with 60 already travelled.
    MovingEntry entry;
    static_cast<ControlRecord&>(entry) = record;
    entry.hidden = in ? start : target;
    entry.shown = in ? target : start;
    // The starting speed is settled here for the whole slide; later edits of it reach only slides
    // started afterwards.
    entry.speed = record.own_start_speed == -1.0f ? start_speed_ : record.own_start_speed;
    // A control caught in the middle of the opposite slide goes on from
    // where it stands.
    entry.travelled = point_distance(start, control->position());
    // The record's own holder stays with the record: the copy must not
    // keep the updaters' owner alive past a replacement.
    entry.own_properties.reset();
    into[name] = entry;

    // An invisible control still slides, but silently.
    const std::string& sound = in ? show_sound_ : hide_sound_;
    if (control->visible() && !sound.empty())
        orvel::kiln::sound::play_sound_file("data/sounds/" + sound, false, true);
}

void MoveControlsController::on_update(float seconds)
{
    // Slides in go first, so one that waits for a control arriving at its hidden point in this
    // update starts moving in the next.
    orvel::ProfileScope profile("MoveControlsController::on_update");
    advance(showing_, true, seconds);
    advance(hiding_, false, seconds);
}

void MoveControlsController::advance(std::map<std::string, MovingEntry>& moving, bool in, float seconds)
{
    // Erasing returns the next iterator, so each path through the loop either erases or steps
    // forward, never both.
    for (auto it = moving.begin(); it != moving.end();) {
        MovingEntry& entry = it->second;
        const boost::shared_ptr<orvel::kiln::Control> control = entry.control.lock();
        if (!control) {
            it = moving.erase(it);
            continue;
        }
        // Only slides in can wait. A blocked entry stays in showing_ with its distance and speed
        // untouched, so is_showing is already true while the control stands still. Names without a
        // record or a living control count as hidden and do not block.
        if (in) {
            const auto waits = show_after_hidden.find(it->first);
            bool blocked = false;
            if (waits != show_after_hidden.end())
                for (const std::string& other : waits->second)
                    if (!is_hidden(other)) {
                        blocked = true;
                        break;
                    }
            if (blocked) {
                ++it;
                continue;
            }
        }
        // The fallback is looked up at each update, so an edit of the controller's "delta_speed"
        // reaches running slides that have no value of their own.
        const float delta = entry.own_delta_speed == -1.0f ? delta_speed_ : entry.own_delta_speed;
        const SlideStep step = in ? slide_step(entry.hidden, entry.shown, entry.travelled, entry.speed, delta, seconds)
                                  : slide_step(entry.shown, entry.hidden, entry.travelled, entry.speed, delta, seconds);
        control->set_position(step.position);
        if (step.arrived)
            it = moving.erase(it);
        else
            ++it;
    }
}

bool MoveControlsController::is_showing(const std::string& name) const
{
    return showing_.count(name) != 0;
}

bool MoveControlsController::is_hiding(const std::string& name) const
{
    return hiding_.count(name) != 0;
}

bool MoveControlsController::is_shown(const std::string& name) const
{
    const auto found = controls_.find(name);
    if (found == controls_.end())
        return false;
    // The match is exact and against the record's point, so a control between its two points is
    // neither shown nor hidden.
    const boost::shared_ptr<orvel::kiln::Control> control = found->second.control.lock();
    return control && control->position() == found->second.shown;
}

bool MoveControlsController::is_hidden(const std::string& name) const
{
    const auto found = controls_.find(name);
    if (found == controls_.end())
        return true;
    // This too compares with the record's hidden point: a slide out to another named position ends
    // without the control counting as hidden here.
    const boost::shared_ptr<orvel::kiln::Control> control = found->second.control.lock();
    return !control || control->position() == found->second.hidden;
}

// Tells whether a record has that name, even if its control is already gone.
bool MoveControlsController::has_buy_button() const
{
    return controls_.count("buy_button") != 0;
}

// The pointer leads into the map: it stays valid while other names come and go, but not after this
// name is removed. Adding the name again changes the record behind it.
const MoveControlsController::ControlRecord* MoveControlsController::record(const std::string& name) const
{
    const auto found = controls_.find(name);
    return found == controls_.end() ? nullptr : &found->second;
}

} // namespace orvel::kiln_game::sun_vale
