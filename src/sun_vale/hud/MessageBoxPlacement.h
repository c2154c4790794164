#pragma once
// Sizes a message box to its content and centres it in the window (integer
// halves); without an application it stays at its position.
#include <boost/shared_ptr.hpp>

namespace orvel::kiln_game::gui {
class MessageBoxControl;
}

namespace orvel::kiln_game::sun_vale {

void centre_message_box(gui::MessageBoxControl& box);

} // namespace orvel::kiln_game::sun_vale
