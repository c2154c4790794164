#pragma once
// What the furniture and the pet panels build alike: the buttons of their
// sub-group and item pages (a back image, an icon and a name, laid out in
// the page design's grid), the home's picture they preview in, and the zoom
// window that shows the chosen piece. Main thread only.
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <string>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class Control;
class PropertyControlHolder;
class StaticImage;
} // namespace orvel::kiln
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}

namespace orvel::kiln_game::sun_vale {

class Scene;
class SubjectImage;

// A page button at `path`: "/back" sizes it, the icon takes the three
// images (the normal one also when disabled) at "/icon", the text is at
// `text_node` below the path.
boost::shared_ptr<gui::ButtonWithSpots> make_page_button(const Scene* scene, const std::string& path,
                                                         const boost::shared_ptr<Kiln::Image>& normal,
                                                         const boost::shared_ptr<Kiln::Image>& active,
                                                         const boost::shared_ptr<Kiln::Image>& selected,
                                                         const std::string& text_node, const std::wstring& text);
// Puts the index-th page button into the grid of the page's design
// ("first_position", "button_offset", "cols" of at least 1), cells as large
// as the button.
void lay_out_page_button(orvel::kiln::PropertyControlHolder& page, std::size_t index, gui::ButtonWithSpots& button);
// The part a piece's name shows in the home picture and its set (the
// trailing number less one); false, with set -1, without a number.
bool split_part_name(const std::string& name, std::string& part, int& set);
bool shop_design_mode();
// The scene's image of that name, or none.
boost::shared_ptr<Kiln::Image> shop_image(const Scene* scene, const std::string& name);
// The first layer's home picture (its kitchen's when `kitchen`), or null.
SubjectImage* sv_home_picture(const Scene* scene, bool kitchen = false);
// The zoom window at `path` + "/zoom" with `content` at "/zoom/content"
// inside it, attached hidden to `owner`; the holders keep the designs.
void build_zoom(orvel::kiln::Control& owner, const Scene* scene, const std::string& path,
                orvel::kiln::StaticImage& zoom, orvel::kiln::Control& content,
                boost::shared_ptr<orvel::kiln::PropertyControlHolder>& zoom_holder,
                boost::shared_ptr<orvel::kiln::PropertyControlHolder>& content_holder);

} // namespace orvel::kiln_game::sun_vale
