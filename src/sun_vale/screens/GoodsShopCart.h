#pragma once
// The goods shop's cart: a scrolled column of entries, one per picked item,
// each with its name, its discounted price (whole money) and its icon;
// pressing an entry takes the item out again. The cart keeps the sum of the
// entry prices. An entry taken out by its own button lives on until the
// cart's next update, so no button is destroyed inside its own callback.
// Whenever an item leaves, the owner is asked to rebuild its grid. A name the
// catalogue does not know makes no entry (a log line says so). Main thread
// only.
#include "game/gui/spots/SpotsPanel.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "orvel_kiln_gui/widgets/ScrollBarControl.h"
#include "sun_vale/screens/ShopPanelKit.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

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

class GoodsButtonsControl;

class GoodsShopCart : public orvel::kiln::Control
{
public:
    struct ShopCartButton
    {
        std::string name;
        int price = 0;
        boost::shared_ptr<gui::ButtonWithSpots> button;
    };

    explicit GoodsShopCart(GoodsButtonsControl* owner);
    ~GoodsShopCart() override;

    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    void add_item(const std::string& name);
    bool contains(const std::string& name) const;
    // The callback of every entry button.
    void remove_item(const std::string& name);
    void clear();

    int total() const { return total_; }
    const std::vector<boost::shared_ptr<ShopCartButton>>& items() const { return items_; }
    std::size_t released_count() const { return released_.size(); }
    const orvel::kiln::Control& content() const { return content_; }

private:
    GoodsButtonsControl* owner_;
    orvel::math::Point2<int> first_pos_{0, 0};
    int total_ = 0;
    std::vector<boost::shared_ptr<ShopCartButton>> items_;
    std::vector<boost::shared_ptr<ShopCartButton>> released_;
    std::string path_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> properties_;
    orvel::kiln::Control panel_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> panel_properties_;
    orvel::kiln::Control content_;
    orvel::kiln::ScrollBarControl scroll_bar_{orvel::kiln::ScrollBarControl::vertical};
    std::unique_ptr<orvel::kiln::PropertyControlHolder> scroll_properties_;
    GridScrolling scrolling_{content_, panel_};
    boost::shared_ptr<Kiln::Image> back_image_;
    gui::SpotsPanel title_spots_;
};

} // namespace orvel::kiln_game::sun_vale
