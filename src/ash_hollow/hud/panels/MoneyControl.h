#pragma once
// The state of the second layer's money counter (InterfaceMoneyControl):
// the hero's money less the amounts held back for a while, rebuilt as text
// only when that changes (a "text" spot always, a "text_blink" spot while
// the button is selected); a blink of "blink_count" toggles "blink_time"
// apart after the one start_blink does itself, always ending in the normal
// look; and the tooltip picture, built once from the design
// "root/common/tooltips/tooltip" and shown centred on the screen. The
// first layer's counter (sun_vale/hud/InterfaceMoneyControl.h) is nested in
// its own interface control, so this one mirrors its pending rule rather
// than deriving. Main thread only.
#include "game/gui/spots/ButtonWithSpots.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <memory>
#include <utility>

namespace Kiln {
class Image;
}
namespace orvel::kiln_game {
class ImageRenderable;
}
namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

class InterfaceMoneyControl;

class MoneyControl
{
public:
    // The button is attached to `control`.
    MoneyControl(sun_vale::Scene* scene, InterfaceMoneyControl& control);
    ~MoneyControl();
    MoneyControl(const MoneyControl&) = delete;
    MoneyControl& operator=(const MoneyControl&) = delete;

    void update(float seconds);
    void start_blink();
    void add_pending_amount(float amount, float delay);
    // Makes the tooltip renderable (its picture built on the first call).
    void show_tooltip();
    // Lets a shown tooltip renderable die.
    void hide_tooltip();

    gui::ButtonWithSpots button;
    float shown_money = -1.0f;
    // (amount, delay left)
    std::list<std::pair<float, float>> pending;
    float pending_total = 0;
    float blink_time = 0.1f;
    int blink_count = 7;
    float blink_timer = 0;
    int blinks_left = 0;
    boost::shared_ptr<ImageRenderable> tooltip;
    boost::shared_ptr<Kiln::Image> tooltip_image;

private:
    void refresh_text();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
