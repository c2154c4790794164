#pragma once
// The pet shop: a page of sub-group buttons and a page of pet buttons per
// sub-group of the building's pet group. A pressed pet is previewed alone
// in a zoom frame (the pets catalogue's picture) and in place in the home
// interior drawn behind the panel; it can be recoloured with the colour
// customiser and bought. The home picture records the previews: going back
// or closing undoes them; a purchase keeps the bought pet's preview only,
// undoes the others and gives up the owned pet the bought one replaces.
//
// Pet names are a part name and a set number from 1 with an optional "_"
// between them ("cat_2" and "cat2" are set 1 of "cat"). The part "elem"
// cannot be recoloured; "ptic" also shows "pole". Main thread only.
#include "sun_vale/screens/shops/BackDrawer.h"
#include "sun_vale/screens/shops/HomePreviewShopControl.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"
#include "properties/KilnPropertyHolder.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvel::kiln {
class Tooltip;
}

namespace orvel::kiln_game::sun_vale {

class PetsSceneObject;

class PetButtonsControl : public HomePreviewShopControl
{
public:
    // An image centred in the control, drawn whole even when larger.
    class CenteredImage : public orvel::kiln::Control
    {
    public:
        ~CenteredImage() override;
        void on_draw(Kiln::Graphics* graphics) override;
        boost::shared_ptr<Kiln::Image> image;
    };

    struct Page
    {
        boost::shared_ptr<BackDrawer> back;
        std::list<boost::shared_ptr<gui::ButtonWithSpots>> buttons;
        boost::shared_ptr<orvel::kiln::PropertyControlHolder> holder;
    };
    using PetsPage = ItemsPage;

    PetButtonsControl(const std::string& building_name, Scene* scene);
    ~PetButtonsControl() override;

    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    // Every preview not bought leaves the home picture.
    void on_close() override;
    void draw_background(Kiln::Graphics* graphics, const float* offset) override;

    void on_sub_group_button(const std::string& sub_group);
    void on_pet_button(const std::string& pet);
    void on_back_button();
    void on_buy_button();
    void on_colorize_button();
    void on_cancel_colorize_button();
    void on_set_color_default_button();

    const Page& sub_groups_page() const { return sub_groups_page_; }
    const std::map<std::string, PetsPage>& pets_pages() const { return pets_pages_; }
    const std::string& pet_name() const { return pet_name_; }
    const std::string& part_name() const { return part_name_; }
    int part_set() const { return part_set_; }
    const std::string& sub_group() const { return sub_group_; }
    const std::string& hovered_pet() const { return hovered_pet_; }
    const boost::shared_ptr<orvel::kiln::Tooltip>& shown_tooltip() const { return tooltip_; }
    gui::ButtonWithSpots& back_button() { return back_button_; }
    gui::ButtonWithSpots& buy_button() { return buy_button_; }
    gui::ButtonWithSpots& colorize_button() { return colorize_button_; }
    gui::ButtonWithSpots& cancel_colorize_button() { return cancel_colorize_button_; }
    orvel::kiln::StaticImage& zoom() { return *zoom_; }
    CenteredImage& zoom_content() { return *zoom_content_; }

private:
    PetsSceneObject* pets_() const;
    SubjectImage* home_image_() const;
    float price_of_(float price) const;
    void build_pages_();
    void build_pets_page_(const std::string& sub_group);
    void build_zoom_();
    void compose_zoom_();
    boost::shared_ptr<gui::ButtonWithSpots> make_page_button_(const std::string& path, const std::string& icon,
                                                              const std::string& text_node,
                                                              const std::wstring& text);
    void show_page_back_(BackDrawer& back, orvel::kiln::PropertyControlHolder& holder);
    std::string pet_under_cursor_(const orvel::math::Point2<int>& point) const;
    bool is_pet_button_(orvel::kiln::ControlId control) const;
    void drop_tooltip_();
    void set_part_colors_(const std::vector<PartColor>& colors);

    Page sub_groups_page_;
    std::map<std::string, PetsPage> pets_pages_;
    boost::shared_ptr<orvel::kiln::StaticImage> zoom_;
    boost::shared_ptr<CenteredImage> zoom_content_;
    boost::shared_ptr<orvel::kiln::PropertyControlHolder> zoom_holder_;
    boost::shared_ptr<orvel::kiln::PropertyControlHolder> zoom_content_holder_;
    std::string hovered_pet_;
    boost::shared_ptr<orvel::kiln::Tooltip> tooltip_;
    std::string pet_name_;
    std::string sub_group_;
    std::string part_name_;
    int part_set_ = -1;
    gui::ButtonWithSpots back_button_;
    gui::ButtonWithSpots buy_button_;
    gui::ButtonWithSpots colorize_button_;
    gui::ButtonWithSpots cancel_colorize_button_;
    gui::ButtonWithSpots set_color_default_button_;
    gui::ButtonWithSpots edit_color_button_;
};

} // namespace orvel::kiln_game::sun_vale
