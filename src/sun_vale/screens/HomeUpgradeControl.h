#pragma once
// The home screen's upgrade window: one button per upgrade item of the
// home's current level (made ones in their "_upgraded" skin), how many are
// made out of how many, and the purchase of an item. The level and the made
// items live in the scene's home-upgrade object. Rebuilt on the update
// after a purchase, never inside the button's own callback. Main thread
// only.
#include "game/gui/spots/SpotsPanel.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <memory>
#include <string>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class KilnPropertyHolder;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}

namespace orvel::kiln_game::sun_vale {

class HomeScreenControl;
class SVHomeUpgradeSceneObject;

class HomeUpgradeControl : public orvel::kiln::Control
{
public:
    HomeUpgradeControl(HomeScreenControl* owner, const std::string& path);
    ~HomeUpgradeControl() override;

    void buy(const std::string& item);
    void rebuild_buttons();

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    const std::list<boost::shared_ptr<gui::ButtonWithSpots>>& buttons() const { return buttons_; }
    // The made-out-of-total line (empty for a level without items).
    const std::wstring& info_text() const { return info_text_; }
    // The skin path of each button, in order.
    const std::list<std::string>& skins() const { return skins_; }
    bool rebuild_pending() const { return rebuild_; }

private:
    SVHomeUpgradeSceneObject* upgrades() const;

    HomeScreenControl* owner_;
    bool rebuild_ = false;
    boost::shared_ptr<Kiln::Image> background_;
    std::list<boost::shared_ptr<gui::ButtonWithSpots>> buttons_;
    std::list<std::string> skins_;
    std::string path_;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> holder_;
    gui::SpotsPanel info_;
    gui::SpotsPanel title_;
    std::wstring info_text_;
};

} // namespace orvel::kiln_game::sun_vale
