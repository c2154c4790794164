#pragma once
// What the one-button pages of the building screen (the duel and the home
// tabs) share: the page takes its place and size from its design node
// "root/gui/game_screens/<page name>" in the common property manager, and
// its only child, a push button with a fixed caption, spans the page's width
// less 20 pixels each side, 25 high at (20, 20), measured once when the page
// is built. When the design places a button ("<page>/button": its back and
// text spots, its label the language's "<page>/button/@label") that one is
// shown instead of the plain one. A press on either calls on_press. No
// items, selection nor tooltip. Main thread only.
#include "ash_hollow/screens/shops/ScrollTabControl.h"
#include "orvel_kiln_gui/widgets/WinPushButton.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace orvel::kiln {
class PropertyControlHolder;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}
namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

class PushButtonTabControl : public ScrollTabControl
{
public:
    ~PushButtonTabControl() override;

    orvel::kiln::WinPushButton& button() { return button_; }
    // The button the design places; null without one.
    gui::ButtonWithSpots* designed_button() const { return designed_.get(); }

protected:
    PushButtonTabControl(sun_vale::Scene* scene, const std::string& page_name, const std::string& caption);
    virtual void on_press() = 0;

    sun_vale::Scene* scene() const { return scene_; }

private:
    sun_vale::Scene* scene_ = nullptr;
    orvel::kiln::WinPushButton button_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> properties_;
    boost::shared_ptr<gui::ButtonWithSpots> designed_;
};

} // namespace orvel::kiln_game::ash_hollow
