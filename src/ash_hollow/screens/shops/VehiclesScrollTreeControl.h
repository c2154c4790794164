#pragma once
// The "vehicles" tab of a building: one button per offered vehicle of a
// catalogue group (the hero's own marked and without a price), the last
// selection remembered per group by the catalogue, an information tooltip
// with fun factor, speed (raised by discipline) and skills, and the
// purchase: the old vehicle's skills taken back as far as they were really
// added, the new one's added, morale raised by the catalogue's bonus up to
// the maximum, the money taken, the vehicle and its speed given to the
// hero, then "money_spent" and "vehicle_buyed". Main thread only.
#include "ash_hollow/screens/shops/ScrollItemKey.h"
#include "ash_hollow/screens/shops/ScrollTreeControl.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"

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
namespace orvel::kiln_game::sun_vale {
class HeroSceneObject;
}

namespace orvel::kiln_game::ash_hollow {

class AHScene;

// Takes `taken_back` off the hero's values, then adds `added`, each in name
// order and capped by the hero's maxima; answers what the additions really
// changed.
std::map<std::string, float> swap_param_changes(sun_vale::HeroSceneObject& hero,
                                                const std::map<std::string, float>& taken_back,
                                                const std::map<std::string, float>& added);

// The speed the tooltip shows: the vehicle's speed raised by the hero's
// discipline (by at most "hero_speed_max_percent", 50 by default, at the
// skill's maximum), rounded half away from zero.
int shown_vehicle_speed(const sun_vale::HeroSceneObject* hero, float speed);

class VehiclesScrollTreeControl : public ScrollTreeControl
{
public:
    struct ButtonData
    {
        std::string name;
        boost::shared_ptr<gui::ButtonWithSpots> button;
    };
    using Vehicle = sun_vale::VehiclesSceneObject::VehicleDataProp;

    VehiclesScrollTreeControl(const std::string& group_name, AHScene* scene);
    ~VehiclesScrollTreeControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_init_buttons() override;
    void on_select(const std::string& name) override;
    void on_buy_item(const std::string& name) override;

    void on_buy();
    float selected_item_price();
    std::string selected_item_name() const;

    const std::map<std::string, boost::shared_ptr<ButtonData>>& buttons() const { return buttons_; }

private:
    void build_item_button_(const Vehicle& item, gui::ButtonWithSpots& button);
    sun_vale::VehiclesSceneObject* vehicles_() const;
    float price_of_(const Vehicle& item) const;
    bool is_selected_(const std::string& name) const;
    void show_tooltip_(const ButtonData& data, const orvel::math::Point2<int>& at);

    AHScene* scene_ = nullptr;
    std::string group_name_;
    std::map<std::string, boost::shared_ptr<ButtonData>> buttons_;
    ButtonData* tooltip_button_ = nullptr;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> properties_;
    ScrollItemKey selection_;
    bool price_valid_ = false;
    float price_ = 0.0f;
    std::set<std::string> refresh_names_;
    std::string pending_scroll_name_;
};

} // namespace orvel::kiln_game::ash_hollow
