#pragma once
// The furniture shops: a sliding page of sub-group buttons and one sliding
// page of furniture buttons per sub-group of the building's group. A pressed
// furniture is previewed in the home picture drawn behind the panel (the
// kitchen for "alchim"); it is recoloured with the colour customiser and
// bought, or the player goes back. A piece whose name has no trailing number
// is no part set of the picture: it is offered for sale at once. The pictures record the previews: going
// back or leaving the building undoes them; a purchase keeps them and
// uninstalls the furniture each replaced, matched by part and set whether
// its name has the "_" or not. In "lavka_chudes" the "patefon" sub-group
// needs a media player in the home first. Main thread only.
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/screens/shops/BackDrawer.h"
#include "sun_vale/screens/shops/HomePreviewShopControl.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvel::kiln_game::sun_vale {

class FurnituresSceneObject;

class FurnitureButtonsControl : public HomePreviewShopControl
{
public:
    using FurnituresPage = ItemsPage;

    FurnitureButtonsControl(const std::string& building_name, Scene* scene);
    ~FurnitureButtonsControl() override;

    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_close() override;
    void draw_background(Kiln::Graphics* graphics, const float* offset) override;

    void on_sub_group_button(const std::string& sub_group);
    void on_furniture_button(const std::string& furniture);
    void on_back_button() { go_back(true); }
    void on_buy_button();
    void on_colorize_button();
    void on_set_color_default_button();
    void on_save_png_part_button();
    void go_back(bool restore_preview);

    const std::map<std::string, FurnituresPage>& furnitures_pages() const { return furnitures_pages_; }
    const std::string& sub_group() const { return sub_group_; }
    const std::string& furniture_name() const { return furniture_name_; }
    bool coloring() const { return coloring_; }
    // The design tool that exports the pictures' parts (shown in design mode).
    gui::ButtonWithSpots& save_png_part_button() { return save_png_part_button_; }
    // The picture of the open sub-group: the kitchen for "alchim".
    SubjectImage* picture() const;
    MoveControlsController& controller() { return *controller_; }
    gui::ButtonWithSpots& buy_button() { return *buy_button_; }
    // While colouring, the zoom shows the piece's picture and its name
    // beside the colours: a one-piece sub-group goes straight there, past
    // the page that would have shown them.
    const orvel::kiln::StaticImage& zoom() const { return *zoom_; }
    const orvel::kiln::StaticImage& zoom_content() const { return *zoom_content_; }
    std::wstring zoom_name() const;

private:
    FurnituresSceneObject* furnitures_() const;
    SubjectImage* home_image_() const;
    SubjectImage* kitchen_image_() const;
    float price_of_(const std::string& furniture) const;
    void build_pages_();
    void build_furnitures_page_(const std::string& sub_group, std::size_t index_hint);
    boost::shared_ptr<gui::ButtonWithSpots> make_page_button_(const std::string& path, const std::string& icon,
                                                              const std::string& text_node,
                                                              const std::wstring& text);
    void show_buy_button_();
    std::string furniture_under_cursor_(const orvel::math::Point2<int>& point) const;
    bool is_furniture_button_(orvel::kiln::ControlId control) const;
    bool sub_groups_up_() const;
    void uninstall_replaced_(SubjectImage& image);

    boost::shared_ptr<BackDrawer> sub_groups_back_;
    std::list<boost::shared_ptr<gui::ButtonWithSpots>> sub_groups_buttons_;
    boost::shared_ptr<orvel::kiln::PropertyControlHolder> sub_groups_holder_;
    std::map<std::string, FurnituresPage> furnitures_pages_;
    boost::shared_ptr<orvel::kiln::StaticImage> zoom_;
    boost::shared_ptr<orvel::kiln::StaticImage> zoom_content_;
    boost::shared_ptr<orvel::kiln::PropertyControlHolder> zoom_holder_;
    boost::shared_ptr<orvel::kiln::PropertyControlHolder> zoom_content_holder_;
    // The previewed piece's name, inside the zoom's frame.
    boost::shared_ptr<gui::ButtonWithSpots> zoom_name_;
    gui::ButtonWithSpots set_color_default_button_;
    bool coloring_ = false;
    bool leave_customizer_right_ = false;
    bool auto_colorize_ = false;
    std::string hovered_furniture_;
    boost::shared_ptr<orvel::kiln::Tooltip> tooltip_;
    std::string furniture_name_;
    std::string sub_group_;
    boost::shared_ptr<gui::ButtonWithSpots> back_button_;
    boost::shared_ptr<gui::ButtonWithSpots> buy_button_;
    boost::shared_ptr<gui::ButtonWithSpots> colorize_button_;
    gui::ButtonWithSpots save_png_part_button_;
    std::unique_ptr<MoveControlsController> controller_;
};

} // namespace orvel::kiln_game::sun_vale
