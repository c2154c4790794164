// The school buttons' spots, the information tooltip of an item and the
// cursor's routing to it.
#include "ash_hollow/screens/schools/SchoolScrollTreeControl.h"

#include "ash_hollow/app/LayerTexts.h"
#include "ash_hollow/hud/AnimationButtonSpot.h"
#include "ash_hollow/hud/ParamPreviews.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/PopupKit.h"
#include "ash_hollow/screens/TooltipContentControl.h"
#include "ash_hollow/screens/shops/BuildingScreenHost.h"
#include "ash_hollow/screens/shops/ScrollControl.h"
#include "a3d/Animation.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"
#include "sun_vale/hud/ImageProgressButtonSpot.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const school_spots_manager = "common_property_manager_id";

} // namespace

// Rebuilds the button from nothing each time, so marks of an earlier state cannot remain. An item
// that lesson_item does not find ends as a button with no spots.
void SchoolScrollTreeControl::build_item_button(ButtonData& data)
{
    gui::ButtonWithSpots& button = *data.button;
    button.remove_spots();
    // The -1 holds through the early return and for paid items; on_update takes it as having no
    // price to compare.
    data.shown_price = -1.0f;
    const std::optional<LessonItem> item = scene_ ? lesson_item(data.group, data.name) : std::nullopt;
    if (!item)
        return;
    bool paid = false;
    const float progress = stored_progress(data.group, data.name, &paid);
    // 2 units of 5 give 0.4, which the progress bar takes as it is and the animation turns into a
    // time: a play_time of 2 freezes the frame at 0.8. Zero learn_units give 0 instead of a
    // division by zero.
    const float ratio = item->learn_units > 0 ? progress / item->learn_units : 0.0f;
    const std::string p = design_path() + "/button";
    const auto images = sun_vale::scene_image_loader(*scene_);
    const auto fonts = sun_vale::game_font_loader(*scene_);
    button.add_spot(gui::make_image_button_spot(p + "/back", school_spots_manager, images), 0);
    if (look_.progress_bar)
        button.add_spot(sun_vale::make_image_progress_button_spot(p + "/progress", school_spots_manager, images, ratio),
                        0);
    const std::string icon = icon_path(data);
    button.add_spot(gui::make_image_button_spot(scene_image(scene_, icon + "_normal"), scene_image(scene_, icon + "_active"),
                                                scene_image(scene_, icon + "_selected"),
                                                scene_image(scene_, icon + "_disabled"), p + "/icon",
                                                school_spots_manager, images),
                    0);
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    // A name missing from the shorter table falls back to the full one, and so does every name
    // while there is no Skin.
    const bool short_name = skin && skin->text_exists(look_.button_names, data.name);
    button.add_spot(gui::make_text_button_spot(
                        sun_vale::screen_text((short_name ? look_.button_names : look_.names) + "/@" + data.name),
                        p + look_.title_spot, school_spots_manager, fonts),
                    0);
    // A paid item shows no price; its frame appears only while lessons remain, and once progress
    // reaches learn_units the exist_icon below takes over.
    if (paid) {
        if (progress < item->learn_units && progress_animation_)
            button.add_spot(make_animation_button_spot(progress_animation_->play_time() * ratio,
                                                       p + "/progress-animation", progress_animation_,
                                                       school_spots_manager),
                            0);
    } else {
        data.shown_price = price_of_(*item);
        orvel::TextParams price;
        price.set_float(L"%price%", data.shown_price);
        button.add_spot(gui::make_text_button_spot(sun_vale::screen_text("root/common/@price", price), p + "/price",
                                                   school_spots_manager, fonts),
                        0);
        button.add_spot(gui::make_image_button_spot(p + "/coins", school_spots_manager, images), 0);
    }
    if (progress >= item->learn_units)
        button.add_spot(gui::make_image_button_spot(p + "/exist_icon", school_spots_manager, images), 0);
    if (!selection_.empty() && selection_.same_item(ScrollItemKey(data.name)))
        button.add_spot(gui::make_image_button_spot(p + "/selected", school_spots_manager, images), 0);
    // The size is taken after the last spot is added, because the far corner depends on which
    // spots the item got: a corner at 120, 40 makes the button 120 by 40.
    button.set_inside_by_rectangle(true);
    const orvel::math::Point2<int> corner = button.spots_bottom_right();
    button.set_dimensions({corner.x, corner.y});
}

void SchoolScrollTreeControl::hide_previews()
{
    if (scene_)
        hide_param_previews(*scene_);
}

void SchoolScrollTreeControl::clear_tooltip()
{
    if (BuildingScreenHost* screen = host()) {
        screen->set_tooltip_info({}, {0, 0});
        screen->show_help_popup({});
    }
    // Forgotten so that the next hover over the same button builds its tooltip again;
    // show_item_tooltip would otherwise take it as already shown.
    tooltip_button_ = nullptr;
}

// Null hides the previews but leaves the tooltip of the last button in place. handle passes the
// result on as its own.
bool SchoolScrollTreeControl::show_item_tooltip(ButtonData* data)
{
    if (!data) {
        hide_previews();
        return false;
    }
    // Repeated cursor events over one button stop here, so the content is not rebuilt for each of
    // them.
    if (data == tooltip_button_)
        return true;
    BuildingScreenHost* screen = host();
    if (screen) {
        screen->set_tooltip_info({}, {0, 0});
        screen->show_help_popup({});
    }
    hide_previews();
    tooltip_button_ = data;
    if (!scene_ || !lesson_item(data->group, data->name))
        return false;
    const std::string t = design_path() + "/tooltip";
    auto content = boost::make_shared<TooltipContentControl>();
    content->add_text_spot({0, 0}, boost::make_shared<orvel::kiln::TextSpotProp>(
                                       nullptr, t + "/title", scene_fonts(scene_), look_.names + "/@" + data->name,
                                       school_spots_manager, texts::lang_property_manager_id));
    auto icon = boost::make_shared<orvel::kiln::StaticImage>(t + "/icon_image", school_spots_manager);
    set_tooltip_icon(*icon, *data);
    content->add_control({0, 0}, icon);
    // y is a running bottom edge: an icon at 10 with height 64 starts the page's lines at 74,
    // add_tooltip_lines moves y past what it added, and the requirements block begins there. The
    // icon is measured after set_tooltip_icon has filled it.
    int y = icon->position().y + icon->dimensions().height;
    add_tooltip_lines(*content, *data, y);
    std::vector<sun_vale::RequirementData> requirements;
    sun_vale::RequirementsHelperSceneObject::make_requirements(requirements, *scene_,
                                                               requirements_path(data->group, data->name));
    orvel::math::Point2<int> origin{0, y};
    add_requirements_block(origin, requirements, requirements_look(), *content, scene_,
                           [this](const sun_vale::RequirementData& r) { show_requirement_help(r); });
    if (screen)
        screen->set_tooltip_info(content, data->button->position());
    // The previous item's previews were removed by hide_previews above, so the two items' previews
    // do not mix.
    preview_lesson(*data);
    return true;
}

bool SchoolScrollTreeControl::show_selected_item_tooltip()
{
    // With no selection the name is empty; a name without a button returns false and leaves the
    // current tooltip alone.
    const auto found = buttons_.find(selected_item_name());
    return found != buttons_.end() && show_item_tooltip(found->second.get());
}

SchoolScrollTreeControl::ButtonData* SchoolScrollTreeControl::button_at(const orvel::math::Point2<int>& point) const
{
    // Where buttons overlap, the first by name wins; hidden buttons are passed over.
    for (const auto& [name, data] : buttons_)
        if (data->button->visible() && data->button->inside(point))
            return data.get();
    return nullptr;
}

bool SchoolScrollTreeControl::owns_button(const orvel::kiln::Control* control) const
{
    for (const auto& [name, data] : buttons_)
        if (control && data->button.get() == control)
            return true;
    return false;
}

orvel::kiln::AcceptResult SchoolScrollTreeControl::accepts(const orvel::kiln::events::Event& event)
{
    return sun_vale::accept_cursor_events(event);
}

orvel::kiln::HandleResult SchoolScrollTreeControl::handle(const orvel::kiln::events::Event& event)
{
    orvel::ProfileScope profile(look_.handle_scope);
    orvel::kiln::HandleResult result;
    // Wheel events are judged by position alone, without asking who handled them, so whichever
    // button lies under the cursor gets its tooltip.
    if (const auto* wheel = dynamic_cast<const orvel::kiln::WheelEvent*>(&event))
        return result.set(show_item_tooltip(button_at(wheel->position())));
    const auto* move = dynamic_cast<const orvel::kiln::PositionEvent*>(&event);
    if (!move)
        return result;
    const orvel::math::Point2<int> at = move->position();
    bool over_button = false;
    // event.handled() is matched against the buttons' ids, so by this test a button lying under
    // another control that took the event does not raise its tooltip.
    for (const auto& [name, data] : buttons_)
        over_button = over_button || event.handled() == orvel::kiln::control_id(data->button.get());
    if (look_.tooltip_for_unhandled && !event.handled())
        over_button = true;
    // over_button only opens the way here; button_at still decides, and for a point off the
    // buttons it gives null, which hides the previews and sets the result to false.
    if (over_button)
        return result.set(show_item_tooltip(button_at(at)));
    if (scroll_control && scroll_control->tooltip_zone().contains(at.x, at.y))
        return result.set(show_selected_item_tooltip());
    // Pages without this flag keep the last tooltip when the cursor leaves both the buttons and
    // the zone.
    if (look_.tooltip_for_unhandled)
        clear_tooltip();
    return result;
}

} // namespace orvel::kiln_game::ash_hollow
