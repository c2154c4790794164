#pragma once
// orvel::kiln_game::ArcController: moves a point from one position to
// another over a duration and hands each new position to a callback. Each
// coordinate follows a two-key cubic curve over the elapsed time: straight
// without tangents, bent into an arc by the four tangent setters (which take
// one float so that they can be bound as property value updaters). The
// update that uses up the time finishes the controller without reporting a
// position. Main thread only.

#include "game/gui/renderables/BaseController.h"
#include "game/gui/renderables/CubicInterpolator.h"
#include "orvel/Math2D.h"

#include <boost/function.hpp>

namespace orvel::kiln_game {

class ArcController : public BaseController
{
public:
    using Callback = boost::function<void(const orvel::math::Vector2<float>&)>;

    ArcController(const orvel::math::Vector2<float>& from, const orvel::math::Vector2<float>& to, float duration);

    void set_callback(const Callback& callback) { callback_ = callback; }
    void set_start_tangent_x(float tangent) { x_curve_.set_start_tangent(tangent); }
    void set_end_tangent_x(float tangent) { x_curve_.set_end_tangent(tangent); }
    void set_start_tangent_y(float tangent) { y_curve_.set_start_tangent(tangent); }
    void set_end_tangent_y(float tangent) { y_curve_.set_end_tangent(tangent); }

    void on_update(float seconds) override;

    float remaining() const { return remaining_; }

private:
    orvel::math::Vector2<float> from_;
    orvel::math::Vector2<float> to_;
    float duration_ = 0;
    float remaining_ = 0;
    Callback callback_;
    orvel::g::CubicInterpolator<float> x_curve_;
    orvel::g::CubicInterpolator<float> y_curve_;
};

} // namespace orvel::kiln_game
