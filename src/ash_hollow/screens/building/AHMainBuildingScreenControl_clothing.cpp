// The clothing view of the building screen: made with the clothing tab,
// slid in from above the screen, slid out when another tab is chosen and
// kept (with the hero's try-on) until the screen goes.
#include "ash_hollow/screens/building/AHMainBuildingScreenControl.h"
#include "ash_hollow/screens/building/AHMainBuildingScreenControl_impl.h"

#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/clothing/ClothingViewControl.h"
#include "ash_hollow/screens/clothing/ClothingsScrollTreeControl.h"
#include "kiln/graphics/Image.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const clothing_view_slide_path = "root/common/arrive_controllers/interior_content";
const char* const clothing_view_slide_manager = "common_property_manager_id";

} // namespace

const boost::shared_ptr<ClothingViewControl>& AHMainBuildingScreenControl::clothing_view() const
{
    return impl_->clothing_view;
}

void AHMainBuildingScreenControl::show_clothing_view_(const std::string& tab_name)
{
    Impl& d = *impl_;
    if (tab_name != "clothing") {
        if (d.clothing_view)
            d.interior_scroll_mover.hide("clothing_control");
        return;
    }
    const auto tab = boost::dynamic_pointer_cast<ClothingsScrollTreeControl>(d.scroll->find_tab(tab_name));
    auto* scene = dynamic_cast<AHScene*>(d.scene);
    if (!tab || !scene)
        return;
    if (d.clothing_view)
        d.clothing_view->detach();
    d.clothing_view = boost::make_shared<ClothingViewControl>(scene, tab);
    d.interface_layer->attach(d.clothing_view.get());
    // The characters are drawn over the view.
    d.hero_drawing_control.detach();
    d.interface_layer->attach(&d.hero_drawing_control);
    const orvel::math::Point2<int> shown = d.clothing_view->position();
    const orvel::math::Point2<int> hidden{shown.x, -d.clothing_view->dimensions().height};
    d.interior_scroll_mover.add_control(clothing_view_slide_path, "clothing_control", d.clothing_view, shown,
                                        hidden, clothing_view_slide_manager);
    if (is_opened()) {
        d.clothing_view->set_position(hidden);
        d.interior_scroll_mover.show("clothing_control");
    } else {
        d.clothing_view->set_visible(false);
    }
}

} // namespace orvel::kiln_game::ash_hollow
