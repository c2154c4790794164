#pragma once
// The "clothing" tab of a building: one group button per body part of one
// clothing catalogue group and one button per enabled item under it. A
// press tries the item on the hero's picture (an owned item is also worn,
// free, in the colours it was bought with); the buy button pays for the item tried on, records it as owned
// with the colours the picture shows, gives its one-time bonuses, wears it
// and reports "clothing_buyed" then "money_spent".
//
// The tab records the hero picture's former looks from construction to
// destruction, under its own key (the picture restores when the last
// recorder goes). Wearing or buying keeps the look of that item's part
// only; every other part tried on goes back when the tab goes. Items are
// named by their part, "_" and the set number from 1. Main thread only.
#include "ash_hollow/screens/shops/ScrollTreeControl.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class Control;
class KilnPropertyHolder;
} // namespace orvel::kiln
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
} // namespace orvel::kiln_game::gui
namespace orvel::kiln_game::sun_vale {
class SubjectImage;
}

namespace orvel::kiln_game::ash_hollow {

class AHScene;

class ClothingsScrollTreeControl : public ScrollTreeControl
{
public:
    struct ButtonData
    {
        std::string name;
        boost::shared_ptr<gui::ButtonWithSpots> button;
    };
    using Clothing = sun_vale::ClothingsSceneObject::ClothingDataProp;

    ClothingsScrollTreeControl(const std::string& group_name, AHScene* scene);
    ~ClothingsScrollTreeControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_init_buttons() override;
    void on_select(const std::string& name) override;
    void on_buy_item(const std::string& name) override;
    void update_tooltip(const std::string& name, bool expanded) override;

    // Buys the item tried on; nothing tried on (or an owned item) buys
    // nothing.
    void on_buy();
    // The discounted price of the item tried on; 0 when none or owned.
    float price();
    // Part, "_" and number of the item tried on; empty when none.
    std::string selected_item_name() const;
    std::string try_on_name() const { return selected_item_name(); }

    void build_group_button(gui::ButtonWithSpots& button, const std::string& sub_group, bool expanded);
    void build_item_button(gui::ButtonWithSpots& button, const Clothing& item);
    bool is_selected_item(const std::string& name) const;
    bool show_item_tooltip(const orvel::math::Point2<int>& point);
    ButtonData* button_at(const orvel::math::Point2<int>& point) const;
    bool owns_button(const orvel::kiln::Control* control) const;

    const std::string& group_name() const { return group_name_; }
    const std::map<std::string, boost::shared_ptr<ButtonData>>& item_buttons() const { return item_buttons_; }
    const std::map<std::string, boost::shared_ptr<gui::ButtonWithSpots>>& group_buttons() const
    {
        return group_buttons_;
    }
    // The hero's picture while the hero still has it.
    sun_vale::SubjectImage* hero_image() const;

private:
    sun_vale::ClothingsSceneObject* catalogue_() const;
    const Clothing* find_item_(const std::string& name) const;
    bool owned_(const std::string& name) const;
    // Puts the selected owned piece on in the colours it was bought with;
    // the piece already on and shown is left as it is.
    void wear_owned_(const std::string& name);
    float price_of_(const Clothing& item) const;
    boost::shared_ptr<Kiln::Image> image_(const std::string& name) const;

    AHScene* scene_ = nullptr;
    std::string group_name_;
    float price_ = 0.0f;
    bool price_valid_ = false;
    std::map<std::string, boost::shared_ptr<gui::ButtonWithSpots>> group_buttons_;
    std::map<std::string, boost::shared_ptr<ButtonData>> item_buttons_;
    std::string selected_part_;
    int selected_number_ = -1;
    std::set<std::string> refresh_items_;
    ButtonData* hovered_item_ = nullptr;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> properties_;
    boost::weak_ptr<sun_vale::SubjectImage> image_ptr_;
};

} // namespace orvel::kiln_game::ash_hollow
