/*
 * Animates a picture's four corners from their starting place into a slot. The first update
 * measures the picture in set_up; updates then lower remaining_, derive a progress t from it and
 * rebuild the corners from the saved starting ones. When remaining_ reaches zero, or the picture
 * is gone, end() notifies the owner and finishes the controller.
 */
#include "ash_hollow/screens/WhirlMoveImageRenderableController.h"

#include "game/gui/renderables/ImageRenderable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvel::kiln_game::ash_hollow {

namespace {

FlyVector fly_minus(const FlyVector& a, const FlyVector& b)
{
    return {a.x - b.x, a.y - b.y};
}

float fly_length(const FlyVector& v)
{
    return std::hypot(v.x, v.y);
}

} // namespace

void rotate_vector(FlyVector& vector, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Both sums read the old x and y, because the new vector is built before it is assigned.
    vector = {vector.x * c - vector.y * s, vector.x * s + vector.y * c};
}

bool intersect_lines(const FlyLine& a, const FlyLine& b, FlyVector& point)
{
    const float den = b.direction.y * a.direction.x - a.direction.y * b.direction.x;
    if (std::fabs(den) < 0.000001f)
        return false;
    const FlyVector w = fly_minus(a.point, b.point);
    // s is the distance along b in units of its direction. With a from (0,0) along (10,10) and b
    // from (10,0) along (-10,10), den is 200, w is (-10,0) and s is 0.5, so the lines cross at
    // (5,5).
    const float s = (a.direction.x * w.y - a.direction.y * w.x) / den;
    point = {b.point.x + b.direction.x * s, b.point.y + b.direction.y * s};
    return true;
}

WhirlMoveImageRenderableController::WhirlMoveImageRenderableController(
    const boost::weak_ptr<ImageRenderable>& picture, const orvel::math::Point2<int>& slot_position,
    int32_t slot_width, int32_t slot_height, float speed, float acceleration)
    : picture_(picture), slot_position_(slot_position), slot_width_(slot_width), slot_height_(slot_height),
      acceleration_(acceleration), speed_(speed)
{
}

void WhirlMoveImageRenderableController::set_up(ImageRenderable& picture)
{
    picture.make_corners();
    picture.get_corners(corners_[0], corners_[1], corners_[2], corners_[3]);
    const auto& [top_left, top_right, bottom_right, bottom_left] = corners_;
    // The centre is where the diagonals cross. A picture flattened to a line or a point has no
    // crossing, and the top-right corner preset here stays as the centre.
    start_centre_ = top_right;
    intersect_lines({top_left, fly_minus(bottom_right, top_left)},
                    {top_right, fly_minus(bottom_left, top_right)}, start_centre_);
    target_centre_ = {float(slot_position_.x + slot_width_ / 2), float(slot_position_.y + slot_height_ / 2)};
    // A side of no length gives no scale of its own.
    const float width = fly_length(fly_minus(top_right, top_left));
    const float height = fly_length(fly_minus(bottom_right, top_right));
    final_scale_ = 1;
    // The smaller ratio keeps the proportions and fits both sides: a 200x100 picture in a 50x50
    // slot gets min(0.25, 0.5) = 0.25 and ends as 50x25.
    if (width > 0 && height > 0)
        final_scale_ = std::min(float(slot_width_) / width, float(slot_height_) / height);
    else if (width > 0)
        final_scale_ = float(slot_width_) / width;
    else if (height > 0)
        final_scale_ = float(slot_height_) / height;
    // A speed of zero or less gives a total_ of 0, which makes t equal 1 and ends the motion in
    // this same update.
    total_ = remaining_ = speed_ > 0 ? fly_length(fly_minus(target_centre_, start_centre_)) / speed_ : 0.0f;
    initialised_ = true;
}

void WhirlMoveImageRenderableController::end()
{
    if (on_finished)
        on_finished();
    finish();
}

void WhirlMoveImageRenderableController::on_update(float seconds)
{
    const boost::shared_ptr<ImageRenderable> picture = picture_.lock();
    if (!picture || picture->is_dead()) {
        // A lost picture also goes through end(), so the owner still gets on_finished.
        end();
        return;
    }
    if (!initialised_)
        set_up(*picture);
    speed_ += acceleration_ * seconds;
    remaining_ = std::max(remaining_ - seconds * speed_, 0.0f);
    // A flight of no length (start and target centres equal) is over at once.
    const float t = total_ > 0 ? 1.0f - remaining_ / total_ : 1.0f;
    const float angle = float(turns_) * 2.0f * std::numbers::pi_v<float> * t;
    const FlyVector centre{start_centre_.x + (target_centre_.x - start_centre_.x) * t,
                           start_centre_.y + (target_centre_.y - start_centre_.y) * t};
    // The scale runs from 1 at t = 0 to final_scale_ at t = 1; with a final scale of 0.25 it is
    // 0.625 halfway.
    const float scale = final_scale_ + (1.0f - t) * (1.0f - final_scale_);
    std::array<FlyVector, 4> moved;
    for (size_t i = 0; i < corners_.size(); ++i) {
        // Each frame starts again from the saved corners, so rounding errors do not add up.
        FlyVector offset = fly_minus(corners_[i], start_centre_);
        rotate_vector(offset, angle);
        moved[i] = {centre.x + scale * offset.x, centre.y + scale * offset.y};
    }
    picture->set_corners(moved[0], moved[1], moved[2], moved[3]);
    // The exact comparison works because std::max clamps to 0.0f. The final corners are already
    // set when on_finished runs.
    if (remaining_ == 0.0f)
        end();
}

} // namespace orvel::kiln_game::ash_hollow
