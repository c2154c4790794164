/*
 * Builds a throwaway tooltip of a given inner size and turns it into a picture, and works out
 * where a picture must start to sit in the middle of the window.
 */
#include "ash_hollow/hud/panels/HudTooltipFrame.h"

#include "game/logic/SceneResourcesObject.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/screens/ScreenImages.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

boost::shared_ptr<Kiln::Image> capture_tooltip_frame(const sun_vale::SceneResourcesObject* resources,
                                                     const orvel::math::Dimensions2<int>& content)
{
    const char* const design_path = "root/common/tooltips/tooltip";
    const char* const manager = "common_property_manager_id";
    orvel::kiln::KilnPropertyHolder design(design_path, manager);
    orvel::kiln::Tooltip frame(design_path, manager);
    const std::string frame_image = design.value("frame_image", std::string());
    // Without resources or an image name the tooltip gets an empty frame image and is captured all
    // the same.
    frame.set_frame_image(resources && !frame_image.empty() ? resources->image(frame_image)
                                                            : boost::shared_ptr<Kiln::Image>());
    // The content is a bare control that lends nothing but its size.
    auto inside = boost::make_shared<orvel::kiln::Control>();
    inside->set_dimensions(content);
    frame.set_content(inside);
    return orvel::kiln::capture_control(frame);
}

int window_centred_x(int width)
{
    const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    // A window of 1024 and a width of 300 give 362. A picture wider than the window gets a
    // negative x, and without an application the window counts as 0 wide.
    return ((app ? app->GetWindowWidth() : 0) - width) / 2;
}

} // namespace orvel::kiln_game::ash_hollow
