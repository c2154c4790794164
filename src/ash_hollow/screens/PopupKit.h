#pragma once
// What the second layer's pop-ups share: a button sized to its spots, and
// the scene's pictures and fonts reached through a scene that may be absent.
#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class FontLoader;
class ImageLoader;
} // namespace orvel::kiln
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}
namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::ash_hollow {

// The button's dimensions become its spots' bottom-right minus top-left.
void fit_button_to_spots(gui::ButtonWithSpots& button);

// The scene resource of the name; empty without a scene, a name or a
// resources object.
boost::shared_ptr<Kiln::Image> scene_image(const logic::BaseScene* scene, const std::string& name);
boost::shared_ptr<orvel::kiln::FontLoader> scene_fonts(const logic::BaseScene* scene);
boost::shared_ptr<orvel::kiln::ImageLoader> scene_images(const logic::BaseScene* scene);

} // namespace orvel::kiln_game::ash_hollow
