#pragma once
// What the scroll-tree shops share about their item buttons: which record's
// button lies under a point, whether a control is one of them, and the
// information tooltip's content, a spots panel drawn once into an image.
// Main thread only.
#include "orvel/Math2D.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class FontLoader;
}
namespace orvel::kiln_game::gui {
class SpotsPanel;
}
namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::ash_hollow {

class TooltipContentControl;

// The first record, in name order, whose button is visible and holds the
// point; null when none.
template <class Data>
Data* shop_button_at(const std::map<std::string, boost::shared_ptr<Data>>& buttons,
                     const orvel::math::Point2<int>& point)
{
    for (const auto& [name, data] : buttons)
        if (data->button && data->button->visible() && data->button->inside(point))
            return data.get();
    return nullptr;
}

template <class Data>
bool shop_owns_button(const std::map<std::string, boost::shared_ptr<Data>>& buttons,
                      const orvel::kiln::Control* control)
{
    if (!control)
        return false;
    for (const auto& [name, data] : buttons)
        if (data->button.get() == control)
            return true;
    return false;
}

// True when the event was handled by a control other than the page and its
// item buttons: the page's tooltip then goes.
template <class Data>
bool shop_event_taken_elsewhere(const std::map<std::string, boost::shared_ptr<Data>>& buttons,
                                const orvel::kiln::Control* page, const orvel::kiln::events::Event& event)
{
    const orvel::kiln::ControlId handled = event.handled();
    if (handled == 0 || handled == orvel::kiln::control_id(page))
        return false;
    for (const auto& [name, data] : buttons)
        if (handled == orvel::kiln::control_id(data->button.get()))
            return false;
    return true;
}

// The panel drawn into an image, in a tooltip content for the building
// screen.
boost::shared_ptr<TooltipContentControl> shop_tooltip_content(gui::SpotsPanel& panel);

// A picture of the scene's resources; empty when it has none of the name.
boost::shared_ptr<Kiln::Image> shop_scene_image(const logic::BaseScene& scene, const std::string& name);

// A text line of a tooltip panel on the design, moved down by y.
void add_shop_tooltip_line(gui::SpotsPanel& panel, const std::wstring& text, const std::string& design, int y,
                           const boost::shared_ptr<orvel::kiln::FontLoader>& fonts);

} // namespace orvel::kiln_game::ash_hollow
