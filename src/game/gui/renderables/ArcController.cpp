/*
 * Moves a point between two places over a given duration, sampling one curve per axis and passing
 * the result to a callback.
 */
#include "game/gui/renderables/ArcController.h"

namespace orvel::kiln_game {

ArcController::ArcController(const orvel::math::Vector2<float>& from, const orvel::math::Vector2<float>& to,
                             float duration)
    : from_(from), to_(to), duration_(duration), remaining_(duration)
{
    x_curve_.add_key(from.x, 0);
    x_curve_.add_key(to.x, duration);
    y_curve_.add_key(from.y, 0);
    y_curve_.add_key(to.y, duration);
}

void ArcController::on_update(float seconds)
{
    if (remaining_ > 0)
        remaining_ -= seconds;
    if (remaining_ <= 0) {
        finish();
        return;
    }
    // Time runs on without a callback, so the controller still finishes.
    if (!callback_)
        return;
    // With duration 2 and 0.5 left, the curves are read at 1.5.
    const float t = duration_ - remaining_;
    callback_(orvel::math::Vector2<float>(x_curve_.value(t), y_curve_.value(t)));
}

} // namespace orvel::kiln_game
