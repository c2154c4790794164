#pragma once
// orvel::kiln_game::ash_hollow::WhirlMoveImageRenderableController: moves a
// picture in a straight line from where it stands to the centre of a slot,
// turning it once around its centre and shrinking it to fit the slot,
// faster and faster. The picture is held weakly: one that dies first ends
// the motion at the next update. Main thread only.
#include "game/gui/renderables/BaseController.h"
#include "orvel/Math2D.h"

#include <boost/function.hpp>
#include <boost/weak_ptr.hpp>

#include <array>
#include <cstdint>

namespace orvel::kiln_game {
class ImageRenderable;
}

namespace orvel::kiln_game::ash_hollow {

using FlyVector = orvel::math::Vector2<float>;

// A line through a point along a direction.
struct FlyLine
{
    FlyVector point;
    FlyVector direction;
};

// Turns the vector by the angle (radians).
void rotate_vector(FlyVector& vector, float angle);
// The crossing of two lines; false (point untouched) when they are
// parallel.
bool intersect_lines(const FlyLine& a, const FlyLine& b, FlyVector& point);

class WhirlMoveImageRenderableController : public BaseController
{
public:
    WhirlMoveImageRenderableController(const boost::weak_ptr<ImageRenderable>& picture,
                                       const orvel::math::Point2<int>& slot_position, int32_t slot_width,
                                       int32_t slot_height, float speed, float acceleration);

    void on_update(float seconds) override;

    // Called once when the motion ends.
    boost::function<void()> on_finished;

    float total() const { return total_; }
    float remaining() const { return remaining_; }

private:
    void set_up(ImageRenderable& picture);
    void end();

    boost::weak_ptr<ImageRenderable> picture_;
    orvel::math::Point2<int> slot_position_;
    int32_t slot_width_ = 0;
    int32_t slot_height_ = 0;
    uint32_t turns_ = 1;
    float total_ = 0;
    bool initialised_ = false;
    float acceleration_ = 0;
    float speed_ = 0;
    FlyVector start_centre_;
    FlyVector target_centre_;
    float final_scale_ = 1;
    // Top-left, top-right, bottom-right, bottom-left at the start.
    std::array<FlyVector, 4> corners_;
    float remaining_ = 0;
};

} // namespace orvel::kiln_game::ash_hollow
