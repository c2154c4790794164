#pragma once
// The clothing shop's item grid: the items of one sub-group as a scrolled
// grid of buttons (background, icon, discounted price), the item the hero
// wears or tries on in that sub-group marked with the selected background.
// Pressing an item marks it and hands it to the owner, which tries it on;
// hovering one shows its tooltip. The grid holds no purchase list. A design
// of 0 columns lays the items out in one column rather than dividing by
// zero. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"
#include "orvel_kiln_gui/widgets/ScrollBarControl.h"
#include "sun_vale/screens/ShopPanelKit.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <string>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class PropertyControlHolder;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}

namespace orvel::kiln_game::sun_vale {

class ClothingCartOwner;

class ClothingShopCart : public orvel::kiln::Control
{
public:
    // `path` is the cart's design node (the owner's node + "/shop_cart").
    ClothingShopCart(ClothingCartOwner* owner, const std::string& path, std::string manager_id);
    ~ClothingShopCart() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // Rebuilds the grid with the sub-group's items, in catalogue order, and
    // scrolls back to its top.
    void show_group(const std::string& sub_group);
    // The press callback of every item button.
    void on_item_pressed(const std::string& name);

    const std::string& current() const { return current_; }
    const std::string& hovered() const { return hovered_; }
    const std::map<std::string, boost::shared_ptr<gui::ButtonWithSpots>>& buttons() const { return buttons_; }
    const orvel::kiln::Control& content() const { return content_; }
    bool tooltip_shown() const { return tooltip_ != nullptr; }
    orvel::math::Point2<int> tooltip_position() const;

private:
    void build_item_button_(gui::ButtonWithSpots& button, const std::string& name);
    std::string item_of_control_(orvel::kiln::ControlId id) const;

    ClothingCartOwner* owner_;
    std::string path_;
    std::string manager_id_;
    boost::shared_ptr<Kiln::Image> background_;
    std::string current_;
    orvel::kiln::Control view_;
    orvel::kiln::Control content_;
    orvel::kiln::ScrollBarControl scroll_bar_{orvel::kiln::ScrollBarControl::vertical};
    GridScrolling scrolling_{content_, view_};
    std::map<std::string, boost::shared_ptr<gui::ButtonWithSpots>> buttons_;
    std::string hovered_;
    boost::shared_ptr<orvel::kiln::Control> tooltip_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> properties_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> view_rect_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> scroll_rect_;
};

} // namespace orvel::kiln_game::sun_vale
