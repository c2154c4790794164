#pragma once
// The hero's corner of the in-game interface: the corner picture (its
// "_wide" variant in a window that is not 4:3, when the level has one) and
// the day's apple. level_0 shows that the hero has eaten today; otherwise the
// stage follows the share of the day's time units spent (level_1 below a
// third, level_2 below two thirds, level_3 until all is spent, then none),
// and level_3 blinks (0.5 s shown, 0.5 s hidden) once less than a sixth is
// left. A hero holding more than the maximum counts as having spent nothing:
// the stage is clamped to the pictures that exist. Over the apple its
// tooltip says whether the hero has eaten. The very first draw draws
// nothing. Main thread only.
#include "kiln/fonts/BasicSpot.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/PropertySpotHolder.h"
#include "sun_vale/hud/InterfaceControl.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <vector>

namespace Kiln {
class Image;
}

namespace orvel::kiln_game::sun_vale {

class SVInterfaceControl;

class InterfaceControl::HeroCornerControl : public orvel::kiln::Control
{
public:
    explicit HeroCornerControl(SVInterfaceControl* interface);
    ~HeroCornerControl() override;

    boost::shared_ptr<orvel::kiln::Control> tooltip() override;
    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // The blink clock, advanced by the interface once a frame.
    void advance_blink(float seconds);
    // The apple picture for the hero's state: 0..3, or -1 for none.
    static int apple_index(bool ate_today, float time_units, float max_time_units);

    SVInterfaceControl* interface;
    orvel::kiln::PropertyControlHolder properties;
    boost::shared_ptr<Kiln::Image> background;
    orvel::kiln::BasicSpot apple_spot;
    bool blink_on = false;
    float blink_period = 0.5f;
    float blink_time = 0.5f;
    orvel::math::Point2<int> cursor{0, 0};
    std::vector<boost::shared_ptr<Kiln::Image>> apples;
    bool skip_first_draw = true;

private:
    std::unique_ptr<orvel::kiln::PropertySpotHolder> apple_holder_;
};

} // namespace orvel::kiln_game::sun_vale
