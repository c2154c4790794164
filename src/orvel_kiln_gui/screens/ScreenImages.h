#pragma once
// Pictures of screens and controls: a basic screen's control tree or any
// control drawn into a new memory image, the whole widget manager into a
// render-target image, and a memory image turned grey in place. Main thread
// only.

#include <boost/shared_ptr.hpp>

namespace Kiln {
class Image;
class MemoryImage;
} // namespace Kiln

namespace orvel::kiln {

class BasicScreen;
class Control;

// The screen's dimensions, its control drawn at (0, 0) (shown for the time
// of the drawing). Throws when the screen has no control.
boost::shared_ptr<Kiln::MemoryImage> create_screen_image(BasicScreen& screen);
// A render target of the smallest powers of two not below the application's
// size, holding everything the widget manager draws.
boost::shared_ptr<Kiln::Image> screen_render_image();
// The control's dimensions with its tree drawn at (0, 0); a detached control
// borrows the application's widget manager for the drawing.
boost::shared_ptr<Kiln::MemoryImage> capture_control(Control& control);
// grey = 0.3 red + 0.6 green + 0.1 blue (truncated), alpha kept.
void convert_to_grey(Kiln::MemoryImage& image);

} // namespace orvel::kiln
