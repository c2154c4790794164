#pragma once
// The "performances" tab of a building: one button per performance of one
// catalogue group, nested under the performance named by its sub-group, the
// selection remembered per group by the catalogue. Watching costs money
// and time units (a shortfall of time starts a new day first) and raises
// morale and magic units; the watch that brings the day's count of a
// performance to its thresholds teaches its spell (progress set directly,
// no "spell_learned": a task waiting for that spell is not completed by a
// performance) and gives its skill points in a message box. "new_day"
// clears the counts, so the rewards come once a day.
//
// Like the clothing tab, it records the hero picture's former looks under
// its own key while it lives. Main thread only.
#include "ash_hollow/screens/shops/ScrollItemKey.h"
#include "ash_hollow/screens/shops/ScrollTreeControl.h"
#include "sun_vale/catalogues/SVPerformancesSceneObject.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace orvel::kiln {
class Control;
class KilnPropertyHolder;
} // namespace orvel::kiln
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
class MessageBoxControl;
} // namespace orvel::kiln_game::gui
namespace orvel::kiln_game::sun_vale {
class SubjectImage;
}

namespace orvel::kiln_game::ash_hollow {

class AHPerformancesSceneObject;
class AHScene;

class PerformanceScrollTreeControl : public ScrollTreeControl
{
public:
    struct ButtonData
    {
        std::string name;
        boost::shared_ptr<gui::ButtonWithSpots> button;
    };
    using Performance = sun_vale::SVPerformancesSceneObject::PerformanceDataProp;

    PerformanceScrollTreeControl(const std::string& group_name, AHScene* scene);
    ~PerformanceScrollTreeControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_init_buttons() override;
    void on_select(const std::string& name) override;
    void on_buy_item(const std::string& name) override;

    // Watches the selected performance.
    void on_buy();
    float selected_item_price();
    std::string selected_item_name() const;

    void build_item_button(gui::ButtonWithSpots& button, const Performance& item);
    bool is_selected(const std::string& name) const;
    ButtonData* button_at(const orvel::math::Point2<int>& point) const;
    bool owns_button(const orvel::kiln::Control* control) const;
    bool show_item_tooltip(const orvel::math::Point2<int>& point);

    const std::string& group_name() const { return group_name_; }
    const std::map<std::string, boost::shared_ptr<ButtonData>>& buttons() const { return buttons_; }
    const boost::shared_ptr<gui::MessageBoxControl>& message_box() const { return message_box_; }

private:
    sun_vale::SVPerformancesSceneObject* catalogue_() const;
    const Performance* find_item_(const std::string& name) const;
    float price_of_(const Performance& item) const;
    void hide_tooltip_();
    void show_param_previews_(const Performance& item);
    void give_skill_(const Performance& item);

    AHScene* scene_ = nullptr;
    std::string group_name_;
    float price_ = 0.0f;
    bool price_valid_ = false;
    std::map<std::string, boost::shared_ptr<ButtonData>> buttons_;
    std::set<std::string> refresh_names_;
    ButtonData* tooltip_button_ = nullptr;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> properties_;
    boost::shared_ptr<gui::MessageBoxControl> message_box_;
    ScrollItemKey selection_;
    std::string pending_scroll_name_;
    boost::weak_ptr<sun_vale::SubjectImage> image_ptr_;
};

} // namespace orvel::kiln_game::ash_hollow
