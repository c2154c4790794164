#pragma once
// The panel of a clothing shop ("clothing" service): the player picks a body
// part, tries items of the building's catalogue group on the hero (each pick
// dresses the hero at once and enters the picked list, one item per part),
// recolours a picked item with the colour customiser and buys every picked
// item at once. The hero's subject image remembers the look before the
// first try-on; leaving the shop without buying puts it back, a purchase
// makes the present look the one to come back to.
//
// Before the first pick only the grid and the part picker are on screen; the
// first pick slides the picked list, the hero and the remove, recolour and
// buy buttons in from the right, where they stay. Main thread only.
#include "sun_vale/screens/ButtonsBuildingScreenControl.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/screens/shops/ClothingCartOwner.h"
#include "sun_vale/screens/shops/ClothingGroupsControl.h"
#include "sun_vale/screens/shops/ClothingShopCart.h"
#include "sun_vale/screens/shops/ColorCustomizerControl.h"
#include "sun_vale/screens/shops/SelectedClothingsControl.h"
#include "sun_vale/tasks/TaskActions.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "properties/KilnPropertyHolder.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace orvel::kiln {
class PropertyControlHolder;
class Tooltip;
} // namespace orvel::kiln

namespace orvel::kiln_game::sun_vale {

class MoveControlsController;
class Scene;
class SubjectImage;

class ClothingButtonsControl : public ButtonsBuildingScreenControl, public ClothingListsOwner
{
public:
    using ShopCartControl = ClothingShopCart;
    using GroupsControl = ClothingGroupsControl;
    using SelectedControl = SelectedClothingsControl;

    // The hero as tried on, at "subject_pos", moved along while the picked
    // list slides so that it arrives with the list.
    class SubjectDrawerControl : public orvel::kiln::Control
    {
    public:
        explicit SubjectDrawerControl(ClothingButtonsControl* owner) : owner_(owner) {}
        ~SubjectDrawerControl() override;
        void on_draw(Kiln::Graphics* graphics) override;
        // Where the hero is drawn now.
        orvel::math::Point2<int> subject_position() const;

    private:
        ClothingButtonsControl* owner_;
    };

    ClothingButtonsControl(const std::string& building_name, Scene* scene);
    ~ClothingButtonsControl() override;

    void on_update(float seconds) override;
    const std::string& building_name() const override { return building_name_; }
    const orvel::math::Point2<int>& back_anim_pos() const override { return settings_.back_anim_pos; }
    float back_anim_speed_k() const override { return settings_.back_anim_speed_k; }
    bool own_exit_button_pos(orvel::math::Point2<int>& out) const override
    {
        return settings_.own_exit_button_pos(out);
    }
    void on_hide() override { restore_hero_look(); }
    void on_close() override { restore_hero_look(); }

    // ClothingListsOwner
    Scene* scene() const override { return scene_; }
    void select_clothing(const std::string& item) override;
    boost::shared_ptr<orvel::kiln::Control> make_item_tooltip(const std::string& item) override;
    ClothingShopCart* cart() override { return shop_cart_.get(); }
    void cancel_color_edit() override;
    void restore_part(const std::string& sub_group) override;
    void update_buy_button() override;

    void begin_color_edit(const std::string& item);
    void apply_color_edit();
    void buy();
    // Undoes every try-on and colouring since the last purchase (or since
    // the shop opened).
    void restore_hero_look();
    // Dresses the part with the set and remembers the part's former look;
    // false when the part has no such set.
    bool try_on_part_set(const std::string& part, int index);

    // The sum of the picked entries' prices, in list order.
    float picked_total() const;
    // The buy button's price line as last built.
    const std::wstring& buy_price_text() const { return buy_price_text_; }
    const std::string& edit_part() const { return edit_part_; }

    ClothingGroupsControl& groups() { return *groups_; }
    ClothingShopCart& shop_cart() { return *shop_cart_; }
    SelectedClothingsControl& selected() { return *selected_; }
    SubjectDrawerControl& subject_drawer() { return *subject_drawer_; }
    ColorCustomizerControl& color_customizer() { return color_customizer_; }
    gui::ButtonWithSpots& select_clothing_button() { return select_clothing_button_; }
    gui::ButtonWithSpots& remove_clothing_button() { return *remove_clothing_button_; }
    gui::ButtonWithSpots& edit_clothing_button() { return *edit_clothing_button_; }
    gui::ButtonWithSpots& edit_button() { return edit_button_; }
    gui::ButtonWithSpots& edit_color_apply_button() { return edit_color_apply_button_; }
    gui::ButtonWithSpots& edit_color_cancel_button() { return edit_color_cancel_button_; }
    gui::ButtonWithSpots& set_color_default_button() { return set_color_default_button_; }
    gui::ButtonWithSpots& save_png_part_button() { return save_png_part_button_; }
    gui::ButtonWithSpots& export_to_psd_button() { return export_to_psd_button_; }
    gui::ButtonWithSpots& buy_button() { return *buy_button_; }
    MoveControlsController& controller() { return *controller_; }

private:
    SubjectImage* hero_image_() const;
    void build_plain_button_(gui::ButtonWithSpots& button, const std::string& name, const std::wstring& text);
    void end_color_edit_();
    void store_default_colors_();
    void remove_picked_();
    void edit_picked_();

    Scene* scene_;
    std::string building_name_;
    PanelCommonSettings settings_;
    orvel::math::Point2<int> subject_pos_{0, 0};
    orvel::math::Point2<int> shop_cart_initial_pos_{0, 0};
    std::string path_;
    orvel::kiln::KilnPropertyHolder properties_;
    boost::shared_ptr<ClothingGroupsControl> groups_;
    boost::shared_ptr<ClothingShopCart> shop_cart_;
    boost::shared_ptr<SelectedClothingsControl> selected_;
    orvel::math::Point2<int> selected_origin_{0, 0};
    boost::shared_ptr<SubjectDrawerControl> subject_drawer_;
    std::string edit_part_;
    std::string edit_item_;
    int edit_set_ = -1;
    std::vector<PartColor> edit_colors_;
    std::vector<PartColor> saved_colors_;
    ColorCustomizerControl color_customizer_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> color_customizer_rect_;
    gui::ButtonWithSpots select_clothing_button_;
    boost::shared_ptr<gui::ButtonWithSpots> remove_clothing_button_;
    boost::shared_ptr<gui::ButtonWithSpots> edit_clothing_button_;
    gui::ButtonWithSpots edit_button_;
    gui::ButtonWithSpots edit_color_apply_button_;
    gui::ButtonWithSpots edit_color_cancel_button_;
    gui::ButtonWithSpots set_color_default_button_;
    gui::ButtonWithSpots save_png_part_button_;
    gui::ButtonWithSpots export_to_psd_button_;
    boost::shared_ptr<gui::ButtonWithSpots> buy_button_;
    std::wstring buy_price_text_;
    std::unique_ptr<MoveControlsController> controller_;
};

// The "clothing_buyed" record of a purchase (the shop's group, the item);
// the second layer's clothing shop sends it too.
NamePairAction make_clothing_buyed_action(const std::string& group, const std::string& item);

// The framed tooltip of a catalogue item: its title, then one line per skill
// bonus and per duel defence, in name order. Placement and display are the
// caller's.
boost::shared_ptr<orvel::kiln::Tooltip> create_tooltip_info(const Scene& scene,
                                                            const ClothingsSceneObject::ClothingDataProp& item);

} // namespace orvel::kiln_game::sun_vale
