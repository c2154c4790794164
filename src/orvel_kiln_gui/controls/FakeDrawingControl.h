#pragma once
// orvel::kiln::FakeDrawingControl: a control that draws by calling a stored
// function (empty: draws nothing). It is transparent to the mouse, so it
// never takes input from the controls beneath. Main thread only.

#include <boost/function.hpp>

#include "orvel_kiln_gui/controls/BasicStatic.h"

namespace orvel::kiln {

class FakeDrawingControl : public BasicStatic
{
public:
    using DrawFunction = boost::function<void(Kiln::Graphics*)>;

    FakeDrawingControl();
    explicit FakeDrawingControl(Control* parent);
    ~FakeDrawingControl() override;

    void on_draw(Kiln::Graphics* graphics) override;
    void set_draw_function(const DrawFunction& function) { draw_function_ = function; }

private:
    DrawFunction draw_function_;
};

} // namespace orvel::kiln
