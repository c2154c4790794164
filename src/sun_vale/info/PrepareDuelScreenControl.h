#pragma once
// The full-window screen the hero sees at the arena before a duel: the
// hero's and the opponent's names and the opponent's figure, the clothing
// changer of the tailor "atelie" with a summary of the first two skill
// bonuses the worn clothes give, a scrolled grid of the bought goods that
// carry a duel defence with two slots for the items taken into the duel,
// and the exit and begin-duel buttons. Beginning opens the duel, hands the
// chosen items to the hero's side and closes the building screen.
//
// The arena's panel makes it (prepare_duel_screen_maker) as its child and
// polls the close-requested flag (PrepareDuelView). The screen is also a
// complete building panel: framed directly by a building screen, its
// set_main_screen runs the duel-entry checks (a duel spell learned, morale
// and magic of at least 50, a pending special duel offered). The first
// layer's arena makes the first three checks itself and, as it slides the
// screen in, asks for the special duel's offer alone (offer_special_duel).
//
// A press never rebuilds the grid inside its own callback: a selection
// change sets a flag and the grid is made again in the next update. Nothing
// is saved. Main thread only.
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/SpotsPanel.h"
#include "orvel_kiln_gui/widgets/ScrollBarControl.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"
#include "sun_vale/info/PrepareDuelView.h"
#include "sun_vale/screens/ButtonsBuildingScreenControl.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/ShopPanelKit.h"
#include "sun_vale/screens/shops/ChangeClothingControl.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <list>
#include <memory>
#include <string>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class PropertyControlHolder;
}
namespace orvel::kiln_game::gui {
class MessageBoxControl;
}

namespace orvel::kiln_game::sun_vale {

class DuelOpponentsSceneObject;
class Scene;

class PrepareDuelScreenControl : public ButtonsBuildingScreenControl, public PrepareDuelView
{
public:
    // One goods item taken into the duel.
    struct SelectedItemData
    {
        std::string group;
        std::string name;
    };
    using SelectedItemPtr = boost::shared_ptr<SelectedItemData>;
    // One listed goods item and its button.
    struct ItemEntry
    {
        std::string group;
        std::string name;
        boost::shared_ptr<gui::ButtonWithSpots> button;
    };

    PrepareDuelScreenControl(Scene* scene, const std::string& host);
    ~PrepareDuelScreenControl() override;

    // The screen's design node: root/gui/game_screens/duel/prepare_screen.
    static const std::string& design_path();

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // The fixed "stadion".
    const std::string& building_name() const override;
    const orvel::math::Point2<int>& back_anim_pos() const override { return settings_.back_anim_pos; }
    float back_anim_speed_k() const override { return settings_.back_anim_speed_k; }
    bool own_exit_button_pos(orvel::math::Point2<int>& out) const override
    {
        return settings_.own_exit_button_pos(out);
    }
    // Requests closing.
    void on_close() override;
    // The duel-entry checks: the first that applies makes its box (shown on
    // the game screen) and hides the building screen; in every case the host
    // then hides its own exit button.
    void set_main_screen(MainBuildingScreenControl* screen) override;

    // PrepareDuelView
    bool close_requested() const override { return close_requested_; }
    void clear_close_requested() override { close_requested_ = false; }
    void offer_special_duel() override;

    // The clothing changer's callback: the summary is rebuilt next update.
    void on_summary_changed();
    void on_begin_duel();

    // The goods list and the two slots.
    void recreate_item_buttons();
    void recreate_selected_item_buttons();
    void select_item(const std::string& group, const std::string& name);
    void unselect_item(const boost::weak_ptr<SelectedItemData>& item);

    Scene* scene() const { return scene_; }
    const std::string& host_name() const { return host_name_; }
    MainBuildingScreenControl* building_screen() const { return building_screen_; }
    const std::list<ItemEntry>& item_buttons() const { return item_buttons_; }
    const SelectedItemPtr& first_selected_item() const { return first_selected_item_; }
    const SelectedItemPtr& second_selected_item() const { return second_selected_item_; }
    gui::ButtonWithSpots& first_selected_button() { return first_selected_button_; }
    gui::ButtonWithSpots& second_selected_button() { return second_selected_button_; }
    gui::ButtonWithSpots& exit_button() { return exit_button_; }
    gui::ButtonWithSpots& duel_button() { return duel_button_; }
    ChangeClothingControl& clothing_changer() { return clothing_changer_; }
    orvel::kiln::StaticImage& items_picture() { return items_picture_; }
    orvel::kiln::Control& item_content() { return content_; }
    orvel::kiln::ScrollBarControl& scroll_bar() { return scroll_bar_; }
    bool items_changed() const { return items_changed_; }
    bool summary_changed() const { return summary_changed_; }
    // The texts of the summary lines shown (at most two).
    const std::vector<std::wstring>& summary_texts() const { return summary_texts_; }
    const std::wstring& hero_name_text() const { return hero_name_text_; }
    const std::wstring& opponent_name_text() const { return opponent_name_text_; }
    const orvel::math::Point2<int>& opponent_image_pos() const { return opponent_image_pos_; }
    const GoodsSceneObject::GoodsDataProp* hovered_goods_item() const { return hovered_goods_item_; }
    const boost::shared_ptr<orvel::kiln::Control>& item_tooltip() const { return tooltip_; }
    const boost::shared_ptr<gui::MessageBoxControl>& notice_box() const { return notice_box_; }
    const boost::shared_ptr<gui::MessageBoxControl>& learn_spell_box() const { return learn_spell_box_; }
    const boost::shared_ptr<gui::MessageBoxControl>& special_duel_box() const { return special_duel_box_; }
    const std::string& special_opponent() const { return special_opponent_; }
    bool leave_after_notice() const { return leave_after_notice_; }
    bool leave_on_decline() const { return leave_on_decline_; }

private:
    DuelOpponentsSceneObject* duel_opponents() const;
    // The opponent shown: the selected special one, else the current regular
    // one; empty when the index lies outside its list.
    std::string shown_opponent() const;
    bool duel_spell_learned() const;
    // The last duel-entry check: the special-duel box for the first
    // unfinished special duel task; false when none stands.
    bool make_special_duel_box();
    void show_box(const boost::shared_ptr<gui::MessageBoxControl>& box);
    void build_button(gui::ButtonWithSpots& button, const std::string& path, const char* text);
    void build_names();
    void rebuild_summary();
    void update_tooltip(const orvel::math::Point2<int>& point);
    void drop_tooltip();
    void add_icon_spot(gui::ButtonWithSpots& button, const std::string& path, const std::string& group,
                       const std::string& name);

    Scene* scene_;
    std::string host_name_;
    bool close_requested_ = false;
    // The host that frames the screen; it holds the screen, so it outlives
    // the pointer's use.
    MainBuildingScreenControl* building_screen_ = nullptr;
    boost::shared_ptr<Kiln::Image> background_;
    ChangeClothingControl clothing_changer_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> clothing_changer_holder_;
    bool summary_changed_ = true;
    gui::SpotsPanel summary_panels_[2];
    std::vector<std::wstring> summary_texts_;

    orvel::kiln::StaticImage items_picture_;
    orvel::kiln::Control view_panel_;
    orvel::kiln::Control content_;
    orvel::kiln::ScrollBarControl scroll_bar_{orvel::kiln::ScrollBarControl::vertical};
    GridScrolling scrolling_{content_, view_panel_};
    std::list<ItemEntry> item_buttons_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> items_holder_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> view_panel_holder_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> scroll_bar_holder_;
    SelectedItemPtr first_selected_item_;
    SelectedItemPtr second_selected_item_;
    gui::ButtonWithSpots first_selected_button_;
    gui::ButtonWithSpots second_selected_button_;
    bool items_changed_ = false;

    gui::SpotsPanel hero_name_panel_;
    gui::SpotsPanel opponent_name_panel_;
    std::wstring hero_name_text_;
    std::wstring opponent_name_text_;
    PanelCommonSettings settings_;
    orvel::math::Point2<int> opponent_image_pos_{0, 0};
    // After the settings its updaters write.
    orvel::kiln::KilnPropertyHolder properties_;
    gui::ButtonWithSpots exit_button_;
    gui::ButtonWithSpots duel_button_;
    const GoodsSceneObject::GoodsDataProp* hovered_goods_item_ = nullptr;
    // Keeps the hovered record alive while its pointer is compared.
    GoodsSceneObject::GoodsPtr hovered_record_;
    boost::shared_ptr<orvel::kiln::Control> tooltip_;
    boost::shared_ptr<gui::MessageBoxControl> notice_box_;
    boost::shared_ptr<gui::MessageBoxControl> learn_spell_box_;
    boost::shared_ptr<gui::MessageBoxControl> special_duel_box_;
    std::string special_opponent_;
    bool leave_after_notice_ = false;
    // The special-duel box came from the arena's offer: its "no" requests
    // closing.
    bool leave_on_decline_ = false;
    gui::SpotsPanel title_panel_;
};

// Installs the maker of prepare_duel_screen_maker.
void install_prepare_duel_screen_maker();

} // namespace orvel::kiln_game::sun_vale
