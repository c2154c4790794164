#pragma once
// The shared kit of the building panels and screens: the four common
// settings every panel reads first, the button grid, the cursor acceptance
// of panels that track the hovered item, the framed information tooltip,
// the standard spots button, texts and the window size. Main thread only.
#include "orvel/Math2D.h"
#include "orvel_kiln_gui/controls/Event.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <string>

namespace Kiln {
class MemoryImage;
}
namespace orvel::kiln {
class Control;
class FontLoader;
class ImageLoader;
class KilnPropertyHolder;
class StaticImage;
class Tooltip;
} // namespace orvel::kiln
namespace orvel {
class TextParams;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
class SpotsPanel;
} // namespace orvel::kiln_game::gui
namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::sun_vale {

// "back_anim_pos", "back_anim_speed_k", "is_own_exit_button_pos" and (only
// when that flag reads true) "own_exit_button_pos", bound to these members
// through value updaters so they follow the property window. The updaters
// point at this object: its owner declares it before the holder it reads
// from, so the holder (and its updaters) goes first.
class PanelCommonSettings
{
public:
    void read(orvel::kiln::KilnPropertyHolder& holder);
    // The flag; writes `out` only when it is set.
    bool own_exit_button_pos(orvel::math::Point2<int>& out) const;

    orvel::math::Point2<int> back_anim_pos{0, 0};
    float back_anim_speed_k = 1.0f;
    bool is_own_exit_button_pos = false;
    orvel::math::Point2<int> exit_button_pos{0, 0};
};

// Column i mod cols, row i div cols. A grid designed with 0 columns lays
// its items out as one column rather than dividing by zero.
orvel::math::Point2<int> grid_position(std::size_t index, unsigned cols, const orvel::math::Point2<int>& first,
                                       const orvel::math::Vector2<int>& offset,
                                       const orvel::math::Dimensions2<int>& cell);

// Every cursor event (moves, presses, releases, the wheel), nothing else.
orvel::kiln::AcceptResult accept_cursor_events(const orvel::kiln::events::Event& event);

// The spots drawn into an image exactly as large as their bottom-right
// extent; empty when the spots cover no area.
boost::shared_ptr<Kiln::MemoryImage> render_spots_panel(gui::SpotsPanel& panel);

// The framed tooltip of "root/common/tooltips/info" showing the panel's
// picture (its frame the scene image named by the design's "frame_image");
// empty when the panel draws nothing. Placement and display are the
// caller's; the caller keeps the only pointer.
boost::shared_ptr<orvel::kiln::Tooltip> make_info_tooltip(gui::SpotsPanel& panel, const logic::BaseScene& scene);

// The localised text at the path (empty without a skin), with placeholders
// replaced when given.
std::wstring screen_text(const std::string& path);
std::wstring screen_text(const std::string& path, const orvel::TextParams& params);
// Rounded half away from zero, as every number put into a text.
int round_for_text(float value);

boost::shared_ptr<orvel::kiln::ImageLoader> scene_image_loader(const logic::BaseScene& scene);
boost::shared_ptr<orvel::kiln::FontLoader> game_font_loader(const logic::BaseScene& scene);

// The application window (1024 x 768 without an application).
int window_width();
int window_height();

// A button at `path` (a holder the button keeps alive, the image spot
// path + "/back", an image spot path + "/icon" when asked, the text spot
// path + "/text" with `text`), attached to `parent`. In design mode the
// holder's dimensions take the spots' bottom-right corner.
boost::shared_ptr<gui::ButtonWithSpots> make_spots_button(orvel::kiln::Control& parent, const std::string& path,
                                                          const std::string& manager_id, const std::wstring& text,
                                                          bool icon, const logic::BaseScene& scene);
// The same with the pictures and fonts of the given loaders (screens that
// have no scene, such as the main menu's windows).
boost::shared_ptr<gui::ButtonWithSpots> make_spots_button(orvel::kiln::Control& parent, const std::string& path,
                                                          const std::string& manager_id, const std::wstring& text,
                                                          bool icon,
                                                          const boost::shared_ptr<orvel::kiln::ImageLoader>& images,
                                                          const boost::shared_ptr<orvel::kiln::FontLoader>& fonts);

} // namespace orvel::kiln_game::sun_vale
