#pragma once
// The "pets" tab of a building: the pets of one catalogue group in
// sub-groups that open one at a time, with an information tooltip of the
// hovered pet. The hero keeps one pet per sub-group of a group: buying a
// pet gives up the hero's other pets of its sub-group (what they gave
// stays), takes the money, adds the pet (its skills once, by the
// catalogue), then sends "money_spent" and "pet_buyed". Opening or closing
// a group clears the selection unless a requirement hint is being shown.
// Main thread only.
#include "ash_hollow/screens/shops/ScrollItemKey.h"
#include "ash_hollow/screens/shops/ScrollTreeControl.h"
#include "sun_vale/catalogues/PetsSceneObject.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace orvel::kiln {
class KilnPropertyHolder;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}

namespace orvel::kiln_game::ash_hollow {

class AHScene;

class PetsScrollTreeControl : public ScrollTreeControl
{
public:
    struct ButtonData
    {
        std::string name;
        boost::shared_ptr<gui::ButtonWithSpots> button;
    };
    using Pet = sun_vale::PetsSceneObject::PetDataProp;

    PetsScrollTreeControl(const std::string& group_name, AHScene* scene);
    ~PetsScrollTreeControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_init_buttons() override;
    void on_select(const std::string& name) override;
    void on_buy_item(const std::string& name) override;
    void update_tooltip(const std::string& name, bool opened) override;

    void on_buy();
    std::string selected_item_name() const;
    float selected_item_price();

    const std::map<std::string, boost::shared_ptr<ButtonData>>& buttons() const { return buttons_; }
    const std::string& group_name() const { return group_name_; }
    const std::map<std::string, boost::shared_ptr<gui::ButtonWithSpots>>& group_buttons() const
    {
        return group_buttons_;
    }

private:
    void build_group_button_(gui::ButtonWithSpots& button, const std::string& sub_group, bool open);
    void build_item_button_(const Pet& item, gui::ButtonWithSpots& button);
    sun_vale::PetsSceneObject* pets_() const;
    float price_of_(const Pet& item) const;
    bool is_selected_(const std::string& name) const;
    void show_tooltip_(const ButtonData& data, const orvel::math::Point2<int>& at);

    AHScene* scene_ = nullptr;
    std::string group_name_;
    std::map<std::string, boost::shared_ptr<gui::ButtonWithSpots>> group_buttons_;
    std::map<std::string, boost::shared_ptr<ButtonData>> buttons_;
    ButtonData* tooltip_button_ = nullptr;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> properties_;
    std::set<std::string> refresh_names_;
    ScrollItemKey selection_;
    bool price_valid_ = false;
    float price_ = 0.0f;
    std::string group_to_open_;
    std::string pending_scroll_name_;
};

} // namespace orvel::kiln_game::ash_hollow
