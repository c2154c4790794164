#pragma once
// What the food and the performance panels share: a titled back image over
// a grid of priced item buttons of one catalogue group (also the discount
// place and the building name), built once; a press of a button buys its
// item (buy), the item tooltip stands centred above the design's
// "center_bottom_pos", and a message box a purchase opened goes once it is
// closed. Main thread only.
#include "game/gui/spots/SpotsPanel.h"
#include "sun_vale/screens/panels/ButtonGrid.h"
#include "sun_vale/screens/ButtonsBuildingScreenControl.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class PropertyControlHolder;
class Tooltip;
} // namespace orvel::kiln
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
class MessageBoxControl;
} // namespace orvel::kiln_game::gui

namespace orvel::kiln_game::sun_vale {

class Scene;

class PricedItemsControl : public ButtonsBuildingScreenControl
{
public:
    struct ButtonData
    {
        std::string name;
        boost::shared_ptr<gui::ButtonWithSpots> button;
    };

    ~PricedItemsControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    const std::string& building_name() const override { return group_name_; }
    const orvel::math::Point2<int>& back_anim_pos() const override { return settings_.back_anim_pos; }
    float back_anim_speed_k() const override { return settings_.back_anim_speed_k; }
    bool own_exit_button_pos(orvel::math::Point2<int>& out) const override
    {
        return settings_.own_exit_button_pos(out);
    }

    // The press callback of every item button.
    virtual void buy(const std::string& name) = 0;
    // The first button containing the screen point, or null.
    ButtonData* button_data_at(const orvel::math::Point2<int>& point);

    const std::vector<boost::shared_ptr<ButtonData>>& buttons() const { return button_data_; }
    const boost::shared_ptr<orvel::kiln::Tooltip>& info_tooltip() const { return tooltip_; }
    const boost::shared_ptr<gui::MessageBoxControl>& message_box() const { return message_box_; }

protected:
    // `design`: the panel's design node; `back_image` and `title` (a text
    // path) show behind and above the grid.
    PricedItemsControl(const std::string& group_name, Scene* scene, const std::string& design,
                       const std::string& back_image, const std::string& title);

    // Adds the item's button to the grid (see add_priced_item_spots).
    void add_item_button(ButtonGrid& grid, const std::string& name, const std::string& design,
                         const std::wstring& label, const std::string& label_spot, float price,
                         const std::string& icon);
    // Sizes the grid's area and shows it.
    void show_grid(const ButtonGrid& grid);
    ButtonGrid grid();
    // The price after the hero's discount at this place.
    float price_of(float price) const;
    // Makes the tooltip of `spots` and shows it centred above the design's
    // "center_bottom_pos" (default 512, 500) below `path`.
    void show_item_tooltip(gui::SpotsPanel& spots, const std::string& path);
    // Opens an "ok" box centred over the game screen.
    void open_message_box(const std::string& design, const std::wstring& text);

    Scene* scene_;
    std::string group_name_;
    std::string path_;
    orvel::kiln::Control panel_;
    orvel::kiln::Control content_;
    boost::shared_ptr<Kiln::Image> back_image_;
    std::vector<boost::shared_ptr<ButtonData>> button_data_;
    PanelCommonSettings settings_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> properties_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> panel_properties_;
    ButtonData* pressed_button_data_ = nullptr;
    boost::shared_ptr<orvel::kiln::Tooltip> tooltip_;
    boost::shared_ptr<gui::MessageBoxControl> message_box_;
    gui::SpotsPanel title_spots_;
};

} // namespace orvel::kiln_game::sun_vale
