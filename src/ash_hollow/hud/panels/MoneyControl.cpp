/*
 * Keeps the displayed amount in step with the hero's money while holding some sums back, and runs
 * the button's blink and the tooltip picture. Callers queue sums and start blinks; update, called
 * with the elapsed seconds, counts both down and rebuilds the text spots when the resulting amount
 * differs from the last one. The tooltip is separate from update: its picture is built on first
 * use and reused, while the renderable is made anew at each showing.
 */
#include "ash_hollow/hud/panels/MoneyControl.h"

#include "ash_hollow/hud/panels/HudTooltipFrame.h"
#include "ash_hollow/hud/panels/InterfaceMoneyControl.h"
#include "game/gui/renderables/ImageRenderable.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/screens/ScreenImages.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"

#include <boost/make_shared.hpp>

#include <locale>
#include <sstream>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const money_counter_manager = "common_property_manager_id";

// Without a scene the loader is made with an empty resources pointer, so callers need no check of
// their own.
boost::shared_ptr<kiln::FontLoader> money_counter_fonts(const sun_vale::Scene* scene)
{
    return gui::make_game_resources_font_loader(scene ? sun_vale::game_resources(*scene)
                                                      : boost::shared_ptr<GameResources>());
}

} // namespace

struct MoneyControl::Impl
{
    Impl(sun_vale::Scene* town, InterfaceMoneyControl& control)
        : scene(town), node(sun_vale::wide_resource_name(sun_vale::interface_path() + "/money")),
          holder(&control, node, money_counter_manager)
    {
    }

    sun_vale::Scene* scene;
    std::string node;
    orvel::kiln::PropertyControlHolder holder;
    orvel::math::Vector2<int> tooltip_offset{0, 20};
};

// The holder is bound to the interface control, while the button is a child attached to that
// control.
MoneyControl::MoneyControl(sun_vale::Scene* scene, InterfaceMoneyControl& control)
    : impl_(std::make_unique<Impl>(scene, control))
{
    impl_->tooltip_offset =
        impl_->holder.value("tooltip_offset", impl_->tooltip_offset,
                            orvel::properties::make_value_updater(&impl_->tooltip_offset));
    // A temporary holder on a second node: the blink settings are read just once, with the field
    // initialisers as defaults, whereas tooltip_offset also gets an updater.
    orvel::kiln::KilnPropertyHolder blink(sun_vale::interface_path() + "/money-control",
                                          money_counter_manager);
    blink_time = blink.float_value("blink_time", blink_time);
    blink_count = blink.int_value("blink_count", blink_count);
    control.attach(&button);
}

MoneyControl::~MoneyControl()
{
    hide_tooltip();
    // The button is a member and is destroyed right after this body, so it leaves its parent
    // first.
    button.detach();
}

// The amount is subtracted from the display until its delay runs out. If the hero's money has just
// gone from 100 to 150, an amount of 50 with a delay of 1 keeps 100 on show for a second. A
// negative amount holds back a payment in the same way.
void MoneyControl::add_pending_amount(float amount, float delay)
{
    pending_total += amount;
    pending.emplace_back(amount, delay);
}

// With 7 toggles of 0.1 seconds the button is selected at once, the toggles alternate from 0.1 on,
// and the last falls at about 0.7. A restart during a blink begins from whichever look is current.
void MoneyControl::start_blink()
{
    blinks_left = blink_count;
    blink_timer = blink_time;
    button.set_selected(!button.is_selected());
}

void MoneyControl::update(float seconds)
{
    orvel::ProfileScope profile("AHInterfaceControl::MoneyControl::update");
    // Delays run out before the amount is computed, so a released sum shows in this same update.
    // erase returns the next entry, which is why the loop header does not advance.
    for (auto entry = pending.begin(); entry != pending.end();) {
        entry->second -= seconds;
        if (entry->second <= 0) {
            pending_total -= entry->first;
            entry = pending.erase(entry);
        } else {
            ++entry;
        }
    }
    const sun_vale::HeroSceneObject* hero = impl_->scene ? impl_->scene->hero.get() : nullptr;
    const float value = (hero ? hero->params.money : 0.0f) - pending_total;
    // shown_money starts at -1, so a first amount of 0 already counts as a change and creates the
    // spots.
    if (value != shown_money) {
        shown_money = value;
        refresh_text();
    }
    if (blinks_left > 0 && blink_timer > 0) {
        blink_timer -= seconds;
        if (blink_timer <= 0) {
            button.set_selected(!button.is_selected());
            --blinks_left;
            // The full interval is set again without carrying over any excess, so a long frame
            // makes at most one toggle.
            blink_timer = blink_time;
            // An even count would stop on the blink look; the last toggle
            // always leaves the normal one.
            if (blinks_left == 0)
                button.set_selected(false);
        }
    }
}

void MoneyControl::refresh_text()
{
    // Both spots carry the amount, so they are replaced together; otherwise the blink would show
    // an old sum.
    button.remove_spots();
    std::wostringstream text;
    // The classic locale keeps digit grouping and local decimal signs out of the number.
    text.imbue(std::locale::classic());
    text << shown_money;
    const auto fonts = money_counter_fonts(impl_->scene);
    button.add_spot(
        gui::make_text_button_spot(text.str(), impl_->node + "/text", money_counter_manager, fonts), 0);
    button.add_spot(
        gui::make_text_button_spot(text.str(), impl_->node + "/text_blink", money_counter_manager, fonts), 1);
}

void MoneyControl::show_tooltip()
{
    tooltip = boost::make_shared<ImageRenderable>(boost::shared_ptr<Kiln::Image>(), 0);
    if (!tooltip_image) {
        const std::string node = impl_->node + "/tooltip";
        const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
        const auto fonts = money_counter_fonts(impl_->scene);
        auto text =
            gui::make_text_button_spot(skin ? skin->text("root/interface/tooltips/@money") : std::wstring(),
                                       node + "/text", money_counter_manager, fonts);
        const sun_vale::SceneResourcesObject* resources =
            impl_->scene ? impl_->scene->scene_resources.get() : nullptr;
        // The text is made first because the frame is captured to fit its size.
        boost::shared_ptr<Kiln::Image> frame =
            capture_tooltip_frame(resources, text->dimensions(gui::ButtonWithSpots::State::normal));
        gui::ButtonWithSpots picture;
        picture.add_spot(gui::make_image_button_spot(frame, frame, frame, frame, node + "/back",
                                                     money_counter_manager, {}),
                         0);
        picture.add_spot(text, 0);
        // The picture must cover all spots, whose corners may lie off the origin: from (-10, -5)
        // to (190, 45) it becomes 200 by 50.
        const orvel::math::Point2<int> top_left = picture.spots_top_left();
        const orvel::math::Point2<int> bottom_right = picture.spots_bottom_right();
        picture.set_dimensions({bottom_right.x - top_left.x, bottom_right.y - top_left.y});
        tooltip_image = orvel::kiln::capture_control(picture);
    }
    tooltip->set_image(tooltip_image);
    // The x comes from centring the picture in the window, the y from the node's own position.
    // With a node at y 10 and the default offset of 20 the tooltip lies at 30.
    tooltip->set_position(
        {window_centred_x(tooltip_image->GetWidth()) + impl_->tooltip_offset.x,
         impl_->holder.value("position", orvel::math::Point2<int>(0, 0)).y + impl_->tooltip_offset.y});
}

void MoneyControl::hide_tooltip()
{
    if (!tooltip)
        return;
    // Resetting alone would drop only this reference, so the renderable is told to die first. The
    // destructor relies on the check above when nothing is shown.
    tooltip->die();
    tooltip.reset();
}

} // namespace orvel::kiln_game::ash_hollow
