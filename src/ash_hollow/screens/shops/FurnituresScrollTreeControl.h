#pragma once
// The "furnitures" tab of a building: the pieces of one catalogue group
// (but those bought once and gone), in sub-groups that open one at a time,
// with an information tooltip. A piece the hero has is marked, without a
// price; choosing it places it in the home again. The shop sells nothing
// itself: a chosen piece the hero has not got opens the home screen with a
// buy client for it over the game screen. When that closes, the next update rebuilds the tree and
// reopens the piece's sub-group (its name without the trailing number),
// then detaches the home screen from the game screen and deletes it: the
// shop is its only owner, the game screen only shows it. Main thread only.
#include "ash_hollow/screens/shops/ScrollTreeControl.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <string>

namespace orvel::kiln {
class KilnPropertyHolder;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}

namespace orvel::kiln_game::ash_hollow {

class AHHomeScreenControl;
class AHScene;

class FurnituresScrollTreeControl : public ScrollTreeControl
{
public:
    struct ButtonData
    {
        std::string name;
        boost::shared_ptr<gui::ButtonWithSpots> button;
    };
    using Furniture = sun_vale::FurnituresSceneObject::FurnitureDataProp;

    FurnituresScrollTreeControl(const std::string& group_name, AHScene* scene);
    ~FurnituresScrollTreeControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_init_buttons() override;
    // Opens the home screen with a buy client for the piece.
    void on_select(const std::string& name) override;
    void update_tooltip(const std::string& name, bool opened) override;

    const std::map<std::string, boost::shared_ptr<ButtonData>>& buttons() const { return buttons_; }
    const std::map<std::string, boost::shared_ptr<gui::ButtonWithSpots>>& group_buttons() const
    {
        return group_buttons_;
    }
    // The open home screen; null when none.
    AHHomeScreenControl* home_screen() const { return home_screen_.get(); }

private:
    void on_home_screen_closed_(const std::string& group_to_reopen);
    void release_home_screen_();
    void build_group_button_(gui::ButtonWithSpots& button, const std::string& sub_group, bool open);
    void build_item_button_(const Furniture& item, gui::ButtonWithSpots& button);
    sun_vale::FurnituresSceneObject* furnitures_() const;
    bool listed_(const Furniture& item) const;
    bool owned_(const std::string& name) const;
    void place_owned_(const std::string& name, const std::string& group_to_reopen);
    void show_tooltip_(const ButtonData& data, const orvel::math::Point2<int>& at);

    AHScene* scene_ = nullptr;
    std::string group_name_;
    bool rebuild_pending_ = false;
    std::map<std::string, boost::shared_ptr<gui::ButtonWithSpots>> group_buttons_;
    std::map<std::string, boost::shared_ptr<ButtonData>> buttons_;
    ButtonData* tooltip_button_ = nullptr;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> properties_;
    std::unique_ptr<AHHomeScreenControl> home_screen_;
    bool home_screen_closed_ = false;
    std::string group_to_reopen_;
    std::string hint_target_;
};

} // namespace orvel::kiln_game::ash_hollow
