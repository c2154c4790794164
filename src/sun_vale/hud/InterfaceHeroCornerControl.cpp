/*
 * Draws the hero's corner with the day's apple and supplies the tooltip shown over that apple.
 * on_draw turns the hero's time units into a picture through apple_index and decides whether the
 * apple blinks; advance_blink only runs the clock that on_draw reads, so the two meet in blink_on
 * and blink_time. tooltip is given no position, so it works from the cursor that handle last
 * stored.
 */
#include "sun_vale/hud/InterfaceHeroCornerControl.h"

#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/SVInterfaceControl.h"
#include "sun_vale/scene/Scene.h"

#include <cmath>
#include <string>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const hero_corner_path = "root/gui/interface/hero_corner";
constexpr int hero_corner_apple_count = 4;

} // namespace

InterfaceControl::HeroCornerControl::HeroCornerControl(SVInterfaceControl* owner)
    : interface(owner), properties(this, hero_corner_path, "common_property_manager_id")
{
    interface->attach(this);
    Scene* town = interface->scene();
    const auto resources = town ? town->scene_resources : boost::shared_ptr<SceneResourcesObject>();
    background = resources ? wide_picture(*resources, "gui/interface/hero_corner_back") : nullptr;
    // The holder is handed the address of apple_spot. It is declared after the spot in the class,
    // so it is destroyed first and cannot outlive it.
    apple_holder_ = std::make_unique<orvel::kiln::PropertySpotHolder>(
        &apple_spot, this, std::string(hero_corner_path) + "/apple", false, "common_property_manager_id");
    // Four entries are pushed even without resources, null ones in that case, so an index from
    // apple_index stays in range and on_draw only has to test the pointer.
    for (int i = 0; i < hero_corner_apple_count; ++i)
        apples.push_back(resources ? resources->image("gui/interface/apples/level_" + std::to_string(i))
                                   : boost::shared_ptr<Kiln::Image>());
    if (orvel::kiln::startup_config::design_mode.get() && background)
        set_dimensions({background->GetWidth(), background->GetHeight()});
}

InterfaceControl::HeroCornerControl::~HeroCornerControl() = default;

// Having eaten wins over the time units. Otherwise the spent share is cut into three equal stages:
// 50 of 100 units left gives used 0.5, trunc(1.5) + 1 = 2, while 0 left gives trunc(3) + 1 = 4,
// which is past the last picture and becomes -1.
int InterfaceControl::HeroCornerControl::apple_index(bool ate_today, float time_units, float max_time_units)
{
    if (ate_today)
        return 0;
    const float used = 1.0f - time_units / max_time_units;
    const int steps = hero_corner_apple_count - 1;
    const float stage = std::trunc(static_cast<float>(steps) * used) + 1.0f;
    // More time units than the maximum (or no maximum at all) would read
    // before the first picture: the hero has spent nothing yet.
    if (!(stage >= 1.0f))
        return 1;
    // With the test above, this bounds stage to 1..3 before the cast; converting a NaN or an
    // out-of-range float to int is undefined.
    if (stage >= static_cast<float>(hero_corner_apple_count))
        return -1;
    return static_cast<int>(stage);
}

void InterfaceControl::HeroCornerControl::advance_blink(float seconds)
{
    if (!blink_on)
        return;
    // The clock falls from +blink_period to -blink_period and then starts again at the top.
    // on_draw shows the apple while it is above zero, so each half of the fall is one phase.
    blink_time -= seconds;
    if (blink_time < -blink_period)
        blink_time = blink_period;
}

void InterfaceControl::HeroCornerControl::on_draw(Kiln::Graphics* graphics)
{
    if (skip_first_draw) {
        skip_first_draw = false;
        return;
    }
    if (background)
        graphics->DrawImage(background.get(), 0, 0);
    HeroSceneObject* hero = interface->hero();
    if (!hero)
        return;
    const orvel::math::Point2<int> at = apple_spot.position();
    const int index = apple_index(hero->params.ate_today, hero->params.time_units, hero->params.max_time_units);
    if (index == 0) {
        if (apples[0])
            graphics->DrawImage(apples[0].get(), at.x, at.y);
        return;
    }
    if (index < 0)
        return;
    const float used = 1.0f - hero->params.time_units / hero->params.max_time_units;
    // The threshold is half of the last stage, 0.5 / 3 or about 0.167: with 20 of 100 units left
    // level_3 is steady, with 10 left it blinks.
    const bool low = 1.0f - used < 0.5f / static_cast<float>(hero_corner_apple_count - 1);
    // Compared before blink_on is overwritten, so the clock restarts only on a change and blinking
    // begins with the apple visible.
    if (low != blink_on)
        blink_time = blink_period;
    blink_on = low;
    if (apples[static_cast<std::size_t>(index)] && !(low && blink_time <= 0))
        graphics->DrawImage(apples[static_cast<std::size_t>(index)].get(), at.x, at.y);
}

boost::shared_ptr<orvel::kiln::Control> InterfaceControl::HeroCornerControl::tooltip()
{
    const orvel::math::Point2<int> at = absolute_position();
    const orvel::math::Dimensions2<int> size = dimensions();
    const orvel::math::Point2<int> spot = apple_spot.position();
    const orvel::math::Dimensions2<int> spot_size = apple_spot.dimensions();
    const bool in_control = cursor.x >= at.x && cursor.y >= at.y && cursor.x < at.x + size.width &&
                            cursor.y < at.y + size.height;
    // The spot's position is relative to the control, so the control's absolute position is added
    // before comparing with the cursor. Right and bottom edges are exclusive.
    const bool in_apple = cursor.x >= at.x + spot.x && cursor.y >= at.y + spot.y &&
                          cursor.x < at.x + spot.x + spot_size.width && cursor.y < at.y + spot.y + spot_size.height;
    Scene* town = interface->scene();
    HeroSceneObject* hero = interface->hero();
    if (!in_control || !in_apple || !town)
        return Control::tooltip();
    // Having eaten takes precedence over the alarm text, which is chosen only while the alarm
    // object still exists.
    std::string text = "root/common/@want_eat";
    if (hero && hero->params.ate_today)
        text = "root/common/@eat_today";
    else if (!town->alarm_renderable.expired())
        text = "root/common/@can_go_eat_only";
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    return create_tooltip(skin ? skin->text(text) : std::wstring(), 1024, *town);
}

orvel::kiln::AcceptResult InterfaceControl::HeroCornerControl::accepts(const orvel::kiln::events::Event& event)
{
    return orvel::kiln::AcceptResult().set(dynamic_cast<const orvel::kiln::PositionEvent*>(&event) != nullptr);
}

orvel::kiln::HandleResult InterfaceControl::HeroCornerControl::handle(const orvel::kiln::events::Event& event)
{
    if (const auto* position = dynamic_cast<const orvel::kiln::PositionEvent*>(&event))
        cursor = position->position();
    return false;
}

} // namespace orvel::kiln_game::sun_vale
