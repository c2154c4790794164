#pragma once
// orvel::kiln_game::sun_vale::SVNoticeBox: a message box that tells the
// player something outside any scene (a save that failed, a saved game that
// cannot be read), over the menu or the game screen. It is laid out by the
// common design "root/gui/message_box/<name>" with the game resources'
// pictures and fonts, shows the skin's text at a path, takes the size of
// what it holds (a box of no size would draw nothing and no click could
// reach its buttons, while it still took every click) and is centred over
// the control it is shown on. Modal while open; it hides itself once a
// button closed it, so that a box nobody polls any more neither draws nor
// swallows input. Main thread only.
#include "game/gui/spots/MessageBoxControl.h"
#include "orvel/TextParams.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game {
class GameResources;
}

namespace orvel::kiln_game::sun_vale {

class GameSession;

class SVNoticeBox : public gui::MessageBoxControl
{
public:
    // Builds the box of that design name with its ";"-separated buttons and
    // attaches it over `parent`; without resources it has no pictures. The
    // text's placeholders take `params`.
    static boost::shared_ptr<SVNoticeBox> show(orvel::kiln::Control& parent, const std::string& name,
                                               const std::string& text_path, const std::string& buttons,
                                               const boost::shared_ptr<GameResources>& resources,
                                               const orvel::TextParams& params = {});

    void on_update(float seconds) override;

    // The skin's path of the text it shows.
    const std::string& text_path() const { return text_path_; }

private:
    std::string text_path_;
};

// Tells the player, over `parent`, that the session's last load found a
// saved game it could not read: that it was kept, under the name that its
// "%file%" gives (design "save_unreadable", text
// "root/common/@saved_game_unreadable"), or, when
// the session could not set it aside, that it stays in place and no new game
// may replace it ("root/common/@saved_game_not_kept").
boost::shared_ptr<SVNoticeBox> show_unreadable_save_notice(orvel::kiln::Control& parent,
                                                            const GameSession& session);

} // namespace orvel::kiln_game::sun_vale
