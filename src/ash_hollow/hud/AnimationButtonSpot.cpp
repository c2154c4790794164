/*
 * Draws and hit-tests a button spot from one fixed moment of an animation. The constructor ties
 * the design's properties to this object through holder_, whose updaters write the four positions,
 * the input switch and the deep level. Drawing and hit testing both take their origin from
 * position(), so the picture and its clickable area move together when the state or the design
 * changes.
 */
#include "ash_hollow/hud/AnimationButtonSpot.h"

#include "a3d/Animation.h"
#include "orvel/NumberText.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "properties/ValueUpdaters.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

// The order matters: a name's place here is the index its value gets in positions_, and
// animation_spot_index derives the same index from the button state's number.
const char* const animation_spot_positions[4] = {"normal_position", "active_position", "selected_position",
                                                 "disabled_position"};

// The states outside normal..disabled draw and test as normal.
int animation_spot_index(gui::ButtonWithSpots::BaseSpot::State state)
{
    // A state numbered 4 or -1 gives 0, so the index stays inside the four-element positions_.
    const int index = static_cast<int>(state);
    return index >= 0 && index < 4 ? index : 0;
}

} // namespace

AnimationButtonSpot::AnimationButtonSpot(const std::string& path,
                                         const boost::shared_ptr<orvel::kiln::a3d::Animation>& animation,
                                         float time, const std::string& manager_id)
    : holder_(path, manager_id), time_(time)
{
    orvel::ProfileScope scope("AnimationButtonSpot::ctor");
    animation_ = animation;
    using orvel::properties::make_property_value_updater;
    // The updaters keep this and a copy of i. A reference to i would dangle once the loop ends,
    // and the object must stay at its address while holder_ can call them.
    for (int i = 0; i < 4; ++i)
        holder_.value(animation_spot_positions[i], orvel::math::Point2<int>(0, 0),
                      make_property_value_updater<orvel::math::Point2<int>>(
                          [this, i](const orvel::math::Point2<int>& p) { set_state_position(p, i); }));
    // Only the exact word enables: a designer's "TRUE" or "1" switches input off.
    holder_.value("input_enabled", "true", orvel::kiln::TextPropertyUpdater::make([this](const std::string& word) {
                      input_enabled_ = word == "true";
                  }));
    holder_.value("deep_level", "0", make_property_value_updater<int>([this](const int& l) { set_deep_level(l); }));
}

AnimationButtonSpot::~AnimationButtonSpot() = default;

// Nothing advances here: time_ is set only at construction, so drawing, size and hit test agree on
// the frame.
void AnimationButtonSpot::update(float, State) {}

void AnimationButtonSpot::draw(Kiln::Graphics* graphics, State state)
{
    orvel::ProfileScope scope("AnimationButtonSpot::draw");
    const orvel::math::Point2<int> at = position(state);
    if (!graphics || !animation_)
        return;
    animation_->render_at(*graphics, static_cast<float>(at.x), static_cast<float>(at.y), time_, 1.0f, 255, 255,
                          255, 255, -1);
}

orvel::math::Point2<int> AnimationButtonSpot::position(State state)
{
    orvel::ProfileScope scope("AnimationButtonSpot::position");
    return positions_[static_cast<std::size_t>(animation_spot_index(state))];
}

orvel::math::Dimensions2<int> AnimationButtonSpot::dimensions(State)
{
    orvel::ProfileScope scope("AnimationButtonSpot::dimensions");
    if (!animation_)
        return {0, 0};
    // The difference is rounded, not each edge: left 0.4 and right 10.6 give a width of 10, where
    // rounded edges would give 11.
    const orvel::kiln::a3d::Animation::Rect box = animation_->dimensions(time_);
    return {orvel::math::round_to_int(box.right - box.left), orvel::math::round_to_int(box.bottom - box.top)};
}

bool AnimationButtonSpot::inside(const orvel::math::Point2<int>& point, State state)
{
    orvel::ProfileScope scope("AnimationButtonSpot::inside");
    if (!input_enabled_ || !animation_)
        return false;
    // The point is made relative to the state's position: (120, 80) with the spot at (100, 50)
    // asks for pixel (20, 30).
    const orvel::math::Point2<int> at = position(state);
    const std::uint32_t pixel = animation_->get_pixel(static_cast<float>(point.x - at.x),
                                                      static_cast<float>(point.y - at.y), time_, true, 1.0f);
    // The top byte is the alpha, and the faintest value counts as a hit: 0x01000000 hits,
    // 0x00FFFFFF does not.
    return (pixel >> 24) > 0;
}

// The given box is ignored; placement comes from set_state_position alone.
void AnimationButtonSpot::set_rect(const orvel::math::Box2<int>&) {}

void AnimationButtonSpot::set_state_position(const orvel::math::Point2<int>& position, int state)
{
    // An index outside 0 to 3 is dropped here, while reading with such a state falls back to
    // normal.
    if (state >= 0 && state < 4)
        positions_[static_cast<std::size_t>(state)] = position;
}

boost::shared_ptr<gui::ButtonWithSpots::BaseSpot>
make_animation_button_spot(float time, const std::string& path,
                           const boost::shared_ptr<orvel::kiln::a3d::Animation>& animation,
                           const std::string& manager_id)
{
    return boost::make_shared<AnimationButtonSpot>(path, animation, time, manager_id);
}

} // namespace orvel::kiln_game::ash_hollow
