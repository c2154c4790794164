#pragma once
// What the goods, super-market, furniture, pet and vehicle tabs share: the
// test whether the scene offers an item of a group, the common spots of
// their item and group buttons, the skill lines of their information
// tooltips, the rendering of a tooltip panel into the building screen's
// tooltip content (the templates over the shops' records are in
// ShopButtons.h). Main thread only.
#include "orvel/Math2D.h"
#include "orvel_kiln_gui/controls/Event.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class KilnPropertyHolder;
} // namespace orvel::kiln
namespace orvel::kiln_game::logic {
class BaseScene;
}
namespace orvel::kiln_game::sun_vale {
class Scene;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
class SpotsPanel;
} // namespace orvel::kiln_game::gui

namespace orvel::kiln_game::ash_hollow {

class AHScene;
class ScrollTabControl;
class ScrollTreeControl;
struct ScrollItemKey;
class TooltipContentControl;

extern const char* const shop_manager;

// The design holder of the tab's path, its "buttons_offset_y" (0 by
// default) given to the tree now and at every later change.
std::unique_ptr<orvel::kiln::KilnPropertyHolder> bind_buttons_offset(ScrollTreeControl& tab, const std::string& path);

// The name becomes the selection, its button and the one selected before
// marked for a rebuild; false, and nothing changed, when it names the
// selected item already ("hat_2" and "hat2" are one item).
bool change_selection(ScrollItemKey& selection, std::set<std::string>& refresh, const std::string& name);

// False when the scene's disabled scroll items list the name under the
// group and the force-enable switch is off.
bool scroll_item_offered(AHScene& scene, const std::string& group, const std::string& name);

// The scene resources' picture of that name; empty when none.
boost::shared_ptr<Kiln::Image> shop_image(const logic::BaseScene& scene, const std::string& name);

// Image spot of the design, with or without the four state pictures
// (icon + "_normal", "_active", "_selected", "_disabled"; `disabled` false
// leaves the last one out).
void add_shop_image_spot(gui::ButtonWithSpots& button, const sun_vale::Scene& scene, const std::string& design);
void add_shop_icon_spot(gui::ButtonWithSpots& button, const sun_vale::Scene& scene, const std::string& design,
                        const std::string& icon, bool disabled = true);
void add_shop_text_spot(gui::ButtonWithSpots& button, const sun_vale::Scene& scene, const std::string& design,
                        const std::wstring& text);
// "root/common/@price" with "%price%" as a float, written the C locale's
// way whatever the user's locale.
std::wstring shop_price_text(float price);
// The price text's spot, then "/coins".
void add_shop_price_spots(gui::ButtonWithSpots& button, const sun_vale::Scene& scene, const std::string& design,
                          float price);
// Sized to its spots, the whole rectangle inside.
void finish_shop_button(gui::ButtonWithSpots& button);

// The group button of the furniture and pet shops: "/back", "/icon" (no
// disabled picture), "/title", then "/expanded" or "/collapsed".
void build_shop_group_button(gui::ButtonWithSpots& button, const sun_vale::Scene& scene, const std::string& design,
                             const std::string& icon, const std::wstring& title, bool open);

// A text line of the tooltip panel moved down by y.
void add_tooltip_line(gui::SpotsPanel& panel, const sun_vale::Scene& scene, const std::wstring& text,
                      const std::string& design, int y);
// "improve_y_offset" of the tooltip design (20 without one).
int tooltip_step(const std::string& tooltip_design);
// One "@improve_param" line per skill in name order from y, each a step
// lower; the count rounded half away from zero. Answers the height after.
int add_skill_lines(gui::SpotsPanel& panel, const sun_vale::Scene& scene, const std::string& tooltip_design,
                    const std::map<std::string, float>& skills, int y);
// Title, big icon, then the skill lines and, after a step, the sleep lines
// under their own header: the furniture's and the pet's tooltip.
void add_skills_and_sleep_lines(gui::SpotsPanel& panel, const sun_vale::Scene& scene,
                                const std::string& tooltip_design, const std::map<std::string, float>& skills,
                                const std::map<std::string, float>& sleep_skills);
// The information tooltip's "/title" text and "/icon" big picture.
void add_tooltip_head(gui::SpotsPanel& panel, const sun_vale::Scene& scene, const std::string& tooltip_design,
                      const std::wstring& title, const std::string& big_icon);
// The panel drawn into an image inside the building screen's tooltip
// content; the content is empty for a panel that draws nothing.
boost::shared_ptr<TooltipContentControl> tooltip_content(gui::SpotsPanel& panel);

// The building screen's tooltip taken away (nothing without a screen).
void clear_shop_tooltip(const ScrollTabControl& tab);
// The content shown at the anchor (nothing without a screen).
void show_shop_tooltip(const ScrollTabControl& tab, const boost::shared_ptr<TooltipContentControl>& content,
                       const orvel::math::Point2<int>& anchor);
// "root/common/@not_enough_money" and the no-money help.
void refuse_for_money(ScrollTabControl& tab);
// The active requirement's tab without its trailing number, when the
// requirement points at the group; empty otherwise.
std::string requirement_tab_for(const sun_vale::Scene& scene, const std::string& group);

// The cursor position of a move or a wheel event; false for other events.
bool hover_position(const orvel::kiln::events::Event& event, orvel::math::Point2<int>& at);

} // namespace orvel::kiln_game::ash_hollow
