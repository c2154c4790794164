#pragma once
// What the one-button pages of the building screen (the duel and the home
// tabs) share: the page takes its place and size from its design node under
// "root/gui/game_screens" in the common property manager, and its only
// push button spans the page's width less 20 pixels each side, 25 high at
// (20, 20), measured once when the page is built. Main thread only.
#include <boost/function.hpp>

#include <memory>
#include <string>

namespace orvel::kiln {
class Control;
class PropertyControlHolder;
class WinPushButton;
} // namespace orvel::kiln

namespace orvel::kiln_game::ash_hollow {

// Binds `page` to its design (the holder it answers must live as long as
// the page) and attaches `button` with the caption and the press handler.
std::unique_ptr<orvel::kiln::PropertyControlHolder> build_tab_push_button(orvel::kiln::Control& page,
                                                                          const std::string& page_name,
                                                                          orvel::kiln::WinPushButton& button,
                                                                          const std::string& caption,
                                                                          const boost::function<void()>& press);

} // namespace orvel::kiln_game::ash_hollow
