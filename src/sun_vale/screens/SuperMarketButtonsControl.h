#pragma once
// The super-market of a building: every item of the catalogue group as its
// own control placed by a design node named after the item, with its back,
// icon, the count bought so far and two buy buttons (one piece, seven
// pieces). Hovering shows the item's tooltip, held back for a second after
// every purchase attempt. A purchase only takes money, and is refused when
// the money does not reach or a furniture the item needs is not in the home.
// Main thread only.
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/SpotsPanel.h"
#include "sun_vale/catalogues/SuperMarketSceneObject.h"
#include "sun_vale/screens/ButtonsBuildingScreenControl.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <memory>
#include <string>

namespace orvel::kiln {
class PropertyControlHolder;
class Tooltip;
} // namespace orvel::kiln

namespace orvel::kiln_game::sun_vale {

class Scene;

class SuperMarketButtonsControl : public ButtonsBuildingScreenControl
{
public:
    class ItemControl : public orvel::kiln::Control
    {
    public:
        ItemControl(const std::string& panel_path, const SuperMarketSceneObject::ItemDataProp* item,
                    SuperMarketButtonsControl* panel, const std::string& group_name, const std::string& manager_id);
        ~ItemControl() override;

        orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
        orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
        void on_update(float seconds) override;
        void on_draw(Kiln::Graphics* graphics) override;

        void buy(unsigned count);
        void refresh_spots();
        void setup_count_button(gui::ButtonWithSpots& button, unsigned count);
        bool furnitures_installed() const;

        const std::string& name() const { return item_->name; }
        float tooltip_delay() const { return tooltip_delay_; }
        const boost::shared_ptr<orvel::kiln::Tooltip>& info_tooltip() const { return tooltip_; }
        gui::ButtonWithSpots& count_1_button() { return count_1_button_; }
        gui::ButtonWithSpots& count_7_button() { return count_7_button_; }
        const std::wstring& count_text() const { return count_text_; }
        const std::wstring& price_text(unsigned count) const { return count == 7 ? price_7_text_ : price_1_text_; }

    private:
        void show_tooltip();
        float piece_price() const;

        SuperMarketButtonsControl* panel_;
        const SuperMarketSceneObject::ItemDataProp* item_;
        float tooltip_delay_ = 0;
        gui::SpotsPanel spots_;
        gui::ButtonWithSpots count_1_button_;
        gui::ButtonWithSpots count_7_button_;
        std::string panel_path_;
        std::string group_name_;
        std::unique_ptr<orvel::kiln::PropertyControlHolder> properties_;
        boost::shared_ptr<orvel::kiln::Tooltip> tooltip_;
        gui::SpotsPanel title_spots_;
        std::wstring count_text_;
        std::wstring price_1_text_;
        std::wstring price_7_text_;
    };

    SuperMarketButtonsControl(const std::string& group_name, Scene* scene);
    ~SuperMarketButtonsControl() override;

    const std::string& building_name() const override { return group_name_; }
    const orvel::math::Point2<int>& back_anim_pos() const override { return settings_.back_anim_pos; }
    float back_anim_speed_k() const override { return settings_.back_anim_speed_k; }
    bool own_exit_button_pos(orvel::math::Point2<int>& out) const override
    {
        return settings_.own_exit_button_pos(out);
    }

    Scene* scene() const { return scene_; }
    const std::list<boost::shared_ptr<ItemControl>>& item_controls() const { return item_controls_; }

private:
    Scene* scene_;
    std::string group_name_;
    PanelCommonSettings settings_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> properties_;
    std::list<boost::shared_ptr<ItemControl>> item_controls_;
};

} // namespace orvel::kiln_game::sun_vale
