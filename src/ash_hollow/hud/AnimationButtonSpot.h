#pragma once
// orvel::kiln_game::ash_hollow::AnimationButtonSpot: a button spot that
// shows one frame of a 3D animation frozen at a fixed time (the schools draw
// a lesson's progress so), placed per button state ("normal_position",
// "active_position", "selected_position", "disabled_position") and hit by
// the cursor where that frame's pixel is not transparent. "input_enabled"
// (exactly "true" enables) and "deep_level" follow the design live. Without
// an animation it draws nothing, has no size and is never hit. Main thread
// only.
#include "game/gui/spots/ButtonWithSpots.h"
#include "properties/KilnPropertyHolder.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <string>

namespace orvel::kiln::a3d {
class Animation;
}

namespace orvel::kiln_game::ash_hollow {

class AnimationButtonSpot : public gui::ButtonWithSpots::BaseSpot
{
public:
    AnimationButtonSpot(const std::string& path, const boost::shared_ptr<orvel::kiln::a3d::Animation>& animation,
                        float time, const std::string& manager_id);
    ~AnimationButtonSpot() override;

    void update(float seconds, State state) override;
    void draw(Kiln::Graphics* graphics, State state) override;
    orvel::math::Point2<int> position(State state) override;
    orvel::math::Dimensions2<int> dimensions(State state) override;
    bool inside(const orvel::math::Point2<int>& point, State state) override;
    void set_rect(const orvel::math::Box2<int>& rect) override;

    void set_state_position(const orvel::math::Point2<int>& position, int state);
    bool input_enabled() const { return input_enabled_; }
    float time() const { return time_; }

private:
    orvel::kiln::KilnPropertyHolder holder_;
    bool input_enabled_ = true;
    float time_ = 0.0f;
    boost::shared_ptr<orvel::kiln::a3d::Animation> animation_;
    std::array<orvel::math::Point2<int>, 4> positions_{};
};

boost::shared_ptr<gui::ButtonWithSpots::BaseSpot>
make_animation_button_spot(float time, const std::string& path,
                           const boost::shared_ptr<orvel::kiln::a3d::Animation>& animation,
                           const std::string& manager_id);

} // namespace orvel::kiln_game::ash_hollow
