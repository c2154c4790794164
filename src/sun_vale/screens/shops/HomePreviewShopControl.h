#pragma once
// The base of the furniture and the pet shops (FurnitureButtonsControl,
// PetButtonsControl): panels whose chosen piece is previewed in the home
// picture drawn behind them and recoloured with the colour customiser. It
// reads the panel's design and common settings, places the picture at the
// design's "interior_pos", and keeps the customiser with the colours it
// showed last and those the piece had before. Every position event is the
// panel's. Main thread only.
#include "sun_vale/screens/ButtonsBuildingScreenControl.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/shops/ColorCustomizerControl.h"

#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}

namespace orvel::kiln_game::sun_vale {

class BackDrawer;
class Scene;
class SubjectImage;

class HomePreviewShopControl : public ButtonsBuildingScreenControl
{
public:
    // A page of piece buttons, each with the piece's name.
    struct ItemsPage
    {
        boost::shared_ptr<BackDrawer> back;
        std::list<std::pair<std::string, boost::shared_ptr<gui::ButtonWithSpots>>> buttons;
        boost::shared_ptr<orvel::kiln::PropertyControlHolder> holder;
    };

    ~HomePreviewShopControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    const std::string& building_name() const override { return building_name_; }
    const orvel::math::Point2<int>& back_anim_pos() const override { return settings_.back_anim_pos; }
    float back_anim_speed_k() const override { return settings_.back_anim_speed_k; }
    bool own_exit_button_pos(orvel::math::Point2<int>& out) const override
    {
        return settings_.own_exit_button_pos(out);
    }

    bool interior_shown() const { return interior_shown_; }
    ColorCustomizerControl& color_customizer() { return *color_customizer_; }

protected:
    // The panel's design at the game screen's `screen` node; the customiser's
    // at `customizer_node` below it.
    HomePreviewShopControl(const std::string& building_name, Scene* scene, const std::string& screen,
                           const std::string& customizer_node);

    // The customiser offers the picture's four presets of the part's set;
    // colors_ and saved_colors_ take the part's colours now.
    void offer_color_presets(const SubjectImage& picture, const std::string& part, int set);
    // True when the customiser shows other colours than colors_, which then
    // takes them.
    bool take_shown_colors();
    // The customiser's colours become the picture's preset it shows for the
    // part's set.
    void store_shown_colors_as_default(SubjectImage& picture, const std::string& part, int set) const;
    // The picture at the design's place, moved by the host's slide offset.
    void draw_interior(SubjectImage& picture, Kiln::Graphics* graphics, const float* offset) const;

    Scene* scene_;
    std::string building_name_;
    PanelCommonSettings settings_;
    std::string path_;
    orvel::math::Point2<int> interior_pos_{0, 0};
    std::unique_ptr<orvel::kiln::PropertyControlHolder> properties_;
    bool interior_shown_ = false;
    std::vector<PartColor> colors_;
    std::vector<PartColor> saved_colors_;
    boost::shared_ptr<ColorCustomizerControl> color_customizer_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> color_customizer_holder_;
};

} // namespace orvel::kiln_game::sun_vale
