/*
 * Lets a list of spots give a button its look and its hit area. Adding a spot or changing its
 * level sets resort_, and on_update sorts the list before it updates the spots; drawing and hit
 * tests use the list as it stands. The state filter is tested at each use, so changing the
 * selected flag needs no sort.
 */
#include "game/gui/spots/ButtonWithSpots.h"

#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetContainer.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"

#include <algorithm>
#include <climits>

namespace orvel::kiln_game::gui {

namespace {

std::string& default_sound_path()
{
    static std::string path;
    return path;
}

} // namespace

void ButtonWithSpots::BaseSpot::set_deep_level(int level)
{
    if (level == deep_level_)
        return;
    deep_level_ = level;
    // A spot without an owner just keeps its level, since add_spot marks the list anyway.
    if (owner_)
        owner_->resort_ = true;
}

ButtonWithSpots::ButtonWithSpots()
{
    // Read once here, so a new default reaches only buttons made after it was set.
    if (!default_sound_path().empty())
        set_sound(default_sound_path());
    widget()->mClip = false;
    enable_hand_cursor();
}

ButtonWithSpots::~ButtonWithSpots()
{
    keep_alive_.reset();
    // Spots kept alive elsewhere must not point back at a dead button.
    remove_spots();
}

void ButtonWithSpots::set_default_sound(const std::string& path)
{
    default_sound_path() = path;
}

const std::string& ButtonWithSpots::default_sound()
{
    return default_sound_path();
}

bool ButtonWithSpots::matches_(const Entry& entry) const
{
    return entry.filter == 0 || (entry.filter == 1 && selected_) || (entry.filter == 2 && !selected_);
}

void ButtonWithSpots::add_spot(const boost::shared_ptr<BaseSpot>& spot, int state_filter)
{
    if (!spot)
        return;
    spot->owner_ = this;
    // The sequence number is never changed later, so a spot whose level goes from 0 to 1 and back
    // returns to its old place.
    spots_.push_back(Entry{spot, state_filter, next_sequence_++});
    resort_ = true;
}

void ButtonWithSpots::remove_spots()
{
    for (auto& entry : spots_)
        entry.spot->owner_ = nullptr;
    spots_.clear();
}

orvel::math::Point2<int> ButtonWithSpots::spots_top_left()
{
    // Starts at the largest value so that the first spot replaces it. Spots at (10, 5) and (-4, 8)
    // give (-4, 5).
    orvel::math::Point2<int> result(INT_MAX, INT_MAX);
    const State state = current_state_();
    for (auto& entry : spots_) {
        const auto p = entry.spot->position(state);
        result.x = std::min(result.x, p.x);
        result.y = std::min(result.y, p.y);
    }
    return result;
}

orvel::math::Point2<int> ButtonWithSpots::spots_bottom_right()
{
    orvel::math::Point2<int> result(INT_MIN, INT_MIN);
    const State state = current_state_();
    for (auto& entry : spots_) {
        const auto p = entry.spot->position(state);
        const auto d = entry.spot->dimensions(state);
        // The far edge is position plus size: a spot at (10, 5) of 20 by 10 and one at (-4, 8) of
        // 6 by 30 give (30, 38).
        result.x = std::max(result.x, p.x + d.width);
        result.y = std::max(result.y, p.y + d.height);
    }
    return result;
}

void ButtonWithSpots::set_keep_alive(const boost::shared_ptr<orvel::kiln::PropertyControlHolder>& object)
{
    keep_alive_ = object;
}

bool ButtonWithSpots::inside(const orvel::math::Point2<int>& point)
{
    // The rectangle is tested first: it rejects most points cheaply, and it bounds the hits of
    // spots that reach outside the button.
    if (!Control::inside(point))
        return false;
    if (inside_by_rectangle_)
        return true;
    // Profiled from here: the spots' tests are what can cost. A hover over
    // a list asks every button, and the scope's clock reads would cost more
    // than the rectangles it would time.
    orvel::ProfileScope scope("ButtonWithSpots::inside");
    // Spots work in the button's coordinates: with the button at (100, 50), the point (112, 57)
    // becomes (12, 7).
    const auto origin = absolute_position();
    const orvel::math::Point2<int> relative(point.x - origin.x, point.y - origin.y);
    const State state = current_state_();
    for (auto& entry : spots_) {
        if (matches_(entry) && entry.spot->inside(relative, state))
            return true;
    }
    return false;
}

void ButtonWithSpots::on_update(float seconds)
{
    orvel::ProfileScope scope("ButtonWithSpots::on_update");
    BasicButton::on_update(seconds);
    if (resort_) {
        // Low levels come first and are therefore drawn underneath. Spots added with levels 2, 0,
        // 0 are drawn second, third, first.
        std::stable_sort(spots_.begin(), spots_.end(), [](const Entry& a, const Entry& b) {
            if (a.spot->deep_level() != b.spot->deep_level())
                return a.spot->deep_level() < b.spot->deep_level();
            return a.sequence < b.sequence;
        });
        resort_ = false;
    }
    const State state = current_state_();
    // A spot's update may add or remove spots; walk a copy of the list.
    const auto entries = spots_;
    // The copy shares ownership, so a spot removed during the walk stays alive and still gets its
    // update, while one added waits for the next.
    for (auto& entry : entries) {
        if (matches_(entry))
            entry.spot->update(seconds, state);
    }
}

void ButtonWithSpots::on_draw(Kiln::Graphics* graphics)
{
    orvel::ProfileScope scope("ButtonWithSpots::on_draw");
    BasicButton::on_draw(graphics);
    const State state = current_state_();
    // Walks the list itself, unlike on_update, so a spot's draw must not add or remove spots.
    for (auto& entry : spots_) {
        if (matches_(entry))
            entry.spot->draw(graphics, state);
    }
}

void ButtonWithSpots::on_dimensions_changed()
{
    BasicButton::on_dimensions_changed();
    const auto top_left = spots_top_left();
    const auto bottom_right = spots_bottom_right();
    // Without spots the corners keep their extreme start values, but the loop below then has no
    // spot to give them to. A spot added later gets its box at the next size change.
    const orvel::math::Box2<int> box(top_left.x, top_left.y, bottom_right.x, bottom_right.y);
    for (auto& entry : spots_)
        entry.spot->set_rect(box);
}

} // namespace orvel::kiln_game::gui
