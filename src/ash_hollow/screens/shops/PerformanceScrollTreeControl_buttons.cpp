// The performance buttons' spots and the information tooltip of the hovered
// performance, with the interface's previews of the morale and magic units
// a watch would give.
#include "ash_hollow/screens/shops/PerformanceScrollTreeControl.h"

#include "ash_hollow/hud/ParamPreviewView.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/shops/BuildingScreenHost.h"
#include "ash_hollow/screens/shops/ShopButtonsKit.h"
#include "ash_hollow/screens/shops/ShopKit.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const performance_spots_manager = "common_property_manager_id";

std::string performance_design_path()
{
    return sun_vale::game_screen_path("performance");
}

} // namespace

// Rebuilds the button from nothing, so the same button can be passed again whenever its selection
// mark or price has to change; on_init_buttons() uses it for new buttons and on_update() for
// queued ones. Without a scene the button is left with no spots.
void PerformanceScrollTreeControl::build_item_button(gui::ButtonWithSpots& button, const Performance& item)
{
    button.remove_spots();
    if (!scene_)
        return;
    const std::string design = performance_design_path() + "/button";
    const auto images = sun_vale::scene_image_loader(*scene_);
    const auto fonts = sun_vale::game_font_loader(*scene_);
    button.add_spot(gui::make_image_button_spot(design + "/back", performance_spots_manager, images), 0);
    const std::string icon = "gui/icons/performance/circus/" + item.name;
    // One icon name yields four images by suffix: "juggler" needs juggler_normal, juggler_active,
    // juggler_selected and juggler_disabled under the icon folder.
    button.add_spot(gui::make_image_button_spot(shop_image(*scene_, icon + "_normal"),
                                                shop_image(*scene_, icon + "_active"),
                                                shop_image(*scene_, icon + "_selected"),
                                                shop_image(*scene_, icon + "_disabled"),
                                                design + "/icon", performance_spots_manager, images),
                    0);
    button.add_spot(
        gui::make_text_button_spot(sun_vale::screen_text("root/performance_button_names/@" + item.name),
                                   design + "/title", performance_spots_manager, fonts),
        0);
    button.add_spot(gui::make_image_button_spot(design + "/coins", performance_spots_manager, images), 0);
    orvel::TextParams price;
    price.set_float(L"%price%", price_of_(item));
    button.add_spot(gui::make_text_button_spot(sun_vale::screen_text("root/common/@price", price),
                                               design + "/price", performance_spots_manager, fonts),
                    0);
    // The mark exists just as an extra spot, which is why a change of selection has to rebuild
    // both the old and the new button.
    if (is_selected(item.name))
        button.add_spot(gui::make_image_button_spot(design + "/selected", performance_spots_manager, images),
                        0);
    // The size comes from the spots themselves, so it is taken after the last one has been added;
    // a spot added below this would not be counted.
    const orvel::math::Point2<int> corner = button.spots_bottom_right();
    button.set_dimensions({corner.x, corner.y});
    button.set_inside_by_rectangle(true);
}

PerformanceScrollTreeControl::ButtonData*
PerformanceScrollTreeControl::button_at(const orvel::math::Point2<int>& point) const
{
    return shop_button_at(buttons_, point);
}

bool PerformanceScrollTreeControl::owns_button(const orvel::kiln::Control* control) const
{
    return shop_owns_button(buttons_, control);
}

// Clears the host's tooltip and both parameter previews, which are shown together. It leaves
// tooltip_button_ alone, so each caller must set that itself.
void PerformanceScrollTreeControl::hide_tooltip_()
{
    if (BuildingScreenHost* screen = host())
        screen->set_tooltip_info({}, {0, 0});
    if (ParamPreviewView* view = scene_ ? param_preview_view(*scene_) : nullptr) {
        view->hide_param_preview("morale");
        view->hide_param_preview("magic_units");
    }
}

orvel::kiln::HandleResult PerformanceScrollTreeControl::handle(const orvel::kiln::events::Event& event)
{
    orvel::ProfileScope profile("PerformanceScrollTreeControl::handle");
    orvel::kiln::HandleResult result;
    // When the helper reports the event as taken elsewhere, the hover ends at once and the result
    // stays at its default.
    if (shop_event_taken_elsewhere(buttons_, this, event)) {
        if (tooltip_button_)
            hide_tooltip_();
        tooltip_button_ = nullptr;
        return result;
    }
    // The wheel counts as well as cursor movement, since scrolling can bring another button under
    // a cursor that stands still. The cast to a reference throws if it fails, so both event types
    // must also be a CursorEvent.
    if (dynamic_cast<const orvel::kiln::PositionEvent*>(&event) ||
        dynamic_cast<const orvel::kiln::WheelEvent*>(&event))
        result.set(show_item_tooltip(dynamic_cast<const orvel::kiln::CursorEvent&>(event).position()));
    return result;
}

// Moves the hover to the button under the point and returns whether there is one. tooltip_button_
// remembers the last hovered button, so the work below is done on a change and not on every cursor
// event.
bool PerformanceScrollTreeControl::show_item_tooltip(const orvel::math::Point2<int>& point)
{
    if (!inside(point)) {
        if (tooltip_button_)
            hide_tooltip_();
        tooltip_button_ = nullptr;
        return false;
    }
    ButtonData* hovered = button_at(point);
    // While the cursor stays on one button the tooltip is neither rebuilt nor moved: it keeps the
    // point at which the hover began. Two nulls also match, giving false.
    if (hovered == tooltip_button_)
        return hovered != nullptr;
    // The former previews have to go before new ones are set, because the new item may be missing
    // and would then leave the old values showing.
    hide_tooltip_();
    // Remembered before the item is looked up, so a button without a catalogue entry still counts
    // as hovered and is not looked up again on each event.
    tooltip_button_ = hovered;
    if (!hovered)
        return false;
    const Performance* item = find_item_(hovered->name);
    if (!item || !scene_)
        return true;
    const std::string design = performance_design_path() + "/tooltip";
    gui::SpotsPanel panel;
    const auto line = [&](const std::wstring& text, const std::string& spot, int y) {
        add_tooltip_line(panel, *scene_, text, design + spot, y);
    };
    line(sun_vale::screen_text("root/performance_names/@" + item->name), "/name", 0);
    orvel::TextParams price;
    price.set_float(L"%price%", price_of_(*item));
    line(sun_vale::screen_text("root/common/@price_text", price), "/price_text", 0);
    // lround rounds to the nearest whole number, halves away from zero: 2.5 gives 3, and 0.4 gives
    // 0, which leaves the mana line out below.
    const int mana = static_cast<int>(std::lround(item->magic_units));
    // The catalogue holds no fun factor: its line is never shown.
    const unsigned fun_factor = 0;
    orvel::TextParams desc;
    desc.set_int(L"%morale%", static_cast<int>(std::lround(item->morale)));
    // Clamped before the conversion, because a negative number would wrap: -3 as a 32-bit unsigned
    // value is 4294967293.
    desc.set_uint(L"%mana%", static_cast<unsigned>(std::max(mana, 0)));
    desc.set_uint(L"%fun_factor%", fun_factor);
    line(sun_vale::screen_text("root/common/@performance_desc", desc), "/desc", 0);
    sun_vale::InterfaceSceneObject* hud = scene_->interface.get();
    if (mana != 0 && hud && hud->mana_panel_visible())
        line(sun_vale::screen_text("root/common/@performance_desc_mana", desc), "/mana_desc", 0);
    // The panel is handed over after its last line has been added. Without a host there is no
    // tooltip, but the previews are still shown.
    if (BuildingScreenHost* screen = host())
        screen->set_tooltip_info(tooltip_content(panel), point);
    show_param_previews_(*item);
    return true;
}

// Passes the view the resulting totals, not the gains, and uses the unrounded catalogue values.
// Both the view and the hero are needed; if either is missing, nothing is shown.
void PerformanceScrollTreeControl::show_param_previews_(const Performance& item)
{
    ParamPreviewView* view = scene_ ? param_preview_view(*scene_) : nullptr;
    const sun_vale::HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    if (!view || !hero)
        return;
    const float morale_top = hero->effective_max_morale();
    const float magic_top = hero->effective_max_magic_units();
    // Morale 90 plus 20 with a maximum of 100 previews 100, and a loss stops at 0. The inner max
    // keeps the upper bound from falling below the lower one, for which std::clamp is undefined.
    view->show_param_preview("morale",
                             std::clamp(hero->params.morale + item.morale, 0.0f, std::max(morale_top, 0.0f)));
    view->show_param_preview("magic_units", std::clamp(hero->params.magic_units + item.magic_units, 0.0f,
                                                       std::max(magic_top, 0.0f)));
}

} // namespace orvel::kiln_game::ash_hollow
