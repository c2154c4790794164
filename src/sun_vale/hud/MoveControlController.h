#pragma once
// orvel::kiln_game::sun_vale::MoveControlController: slides one control
// once, from where it stands at construction to a target, then finishes.
// Its speeds are read from a design node ("start_speed", "delta_speed") and
// follow the designer's edits. The control is held weakly: once it is gone
// the controller finishes. Main thread only.
#include "game/gui/renderables/BaseController.h"
#include "orvel/Math2D.h"
#include "properties/KilnPropertyHolder.h"

#include <boost/weak_ptr.hpp>

#include <string>

namespace orvel::kiln {
class Control;
}

namespace orvel::kiln_game::sun_vale {

class MoveControlController : public BaseController
{
public:
    MoveControlController(const orvel::math::Point2<int>& target, const boost::weak_ptr<orvel::kiln::Control>& control,
                          const std::string& path, const std::string& manager_id);
    ~MoveControlController() override;

    void on_update(float seconds) override;

    float speed() const { return speed_; }
    float delta_speed() const { return delta_speed_; }
    float travelled() const { return travelled_; }

private:
    boost::weak_ptr<orvel::kiln::Control> control_;
    orvel::math::Point2<int> start_;
    orvel::math::Point2<int> target_;
    float travelled_ = 0.0f;
    float speed_ = 100.0f;
    float delta_speed_ = 0.0f;
    orvel::kiln::KilnPropertyHolder properties_;
};

} // namespace orvel::kiln_game::sun_vale
