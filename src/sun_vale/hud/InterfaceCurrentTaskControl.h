#pragma once
// The in-game interface's current-task line: the text of the first open
// task of the tasks object's list (or the "all complete" text), a click on
// which opens the tasks screen. When the task changes, the finished line
// gets a check mark that fades in ("check_time_k" opacity a second), stays
// "check_time_delay" seconds, and then both lines scroll up at
// "scroll_offset_k" pixels a second (fractions carried) until the new line
// is at the top. The first text shows at once. Main thread only.
#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "sun_vale/hud/InterfaceControl.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {
class Image;
}

namespace orvel::kiln_game::sun_vale {

class SVInterfaceControl;

class InterfaceControl::CurrentTaskControl : public orvel::kiln::Control
{
public:
    explicit CurrentTaskControl(SVInterfaceControl* interface);
    ~CurrentTaskControl() override;
    void on_draw(Kiln::Graphics* graphics) override;

    void update(float seconds);
    void fill_button(gui::ButtonWithSpots& line, const std::wstring& task_text);
    // The text of the first open task; empty when there is none.
    std::wstring current_text() const;

    SVInterfaceControl* interface;
    orvel::kiln::PropertyControlHolder properties;
    bool first = true;
    float scroll_accum = 0;
    float scroll_offset_k = 100.0f;
    bool enabled = true;
    boost::shared_ptr<gui::ButtonWithSpots> old_button;
    gui::ButtonWithSpots button;
    std::wstring text;
    boost::shared_ptr<Kiln::Image> check_image;
    float check_time_k = 3.0f;
    float check_time_delay = 1.0f;
    float check_delay_left = 0;
    bool check_on = false;
    float check_alpha = 0;
    orvel::math::Point2<int> check_pos{0, 0};
};

} // namespace orvel::kiln_game::sun_vale
