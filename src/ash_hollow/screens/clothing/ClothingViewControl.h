#pragma once
// The clothing tab's companion on the building screen: a vertical hue
// slider, shown while an item is tried on, that turns the hue of the tried
// item's part on the hero's picture. The colours chosen for an item are
// kept in the game's ClothingColorsCache under the item's name (saved with
// the game), so an item tried on again comes back in its last colour; an
// owned item comes back in its own colours, which the shop puts on, and
// the slider only shows their hue.
// Recolouring an owned item keeps that part's new look (and the
// wardrobe's colours of the item); a recoloured item
// that is only tried on goes back with the rest when the last recorder of
// the picture (this view, the shop tabs) goes. Draws nothing itself: the
// building screen draws the hero. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"
#include "sun_vale/screens/shops/ColorCustomizerControl.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <memory>
#include <string>

namespace orvel::kiln {
class PropertyControlHolder;
}
namespace orvel::kiln_game::sun_vale {
class SubjectImage;
}

namespace orvel::kiln_game::ash_hollow {

class AHScene;
class ClothingColorsCache;
class ClothingsScrollTreeControl;

class ClothingViewControl : public orvel::kiln::Control
{
public:
    using SliderThumbButton = sun_vale::ColorCustomizerControl::SliderThumbButton;

    ClothingViewControl(AHScene* scene, const boost::shared_ptr<ClothingsScrollTreeControl>& scroll_tree);
    ~ClothingViewControl() override;

    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics*) override {}

    void on_hue_changed(float hue);

    const std::string& try_on_name() const { return try_on_name_; }
    SliderThumbButton& hue_slider() { return *hue_slider_; }

private:
    sun_vale::SubjectImage* hero_image_() const;
    ClothingColorsCache* colors_cache_() const;
    // The hero owns the piece of the scroll tree's group.
    bool owned_(const std::string& name) const;

    AHScene* scene_ = nullptr;
    boost::shared_ptr<ClothingsScrollTreeControl> scroll_tree_;
    std::string try_on_name_;
    boost::weak_ptr<sun_vale::SubjectImage> image_ptr_;
    boost::shared_ptr<SliderThumbButton> hue_slider_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> properties_;
};

} // namespace orvel::kiln_game::ash_hollow
