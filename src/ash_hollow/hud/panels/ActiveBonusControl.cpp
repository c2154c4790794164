/*
 * Shows an active bonus as an animation whose position stands for the share of its time already
 * spent. The constructor takes the total time from the game clock, then loads the animation and
 * builds a tooltip with one line for each skill of the bonus. on_update compares the end time with
 * the clock, moves the animation to the matching time, and calls the expiry callback once when
 * nothing remains. on_draw only renders the time that was set last.
 */
#include "ash_hollow/hud/panels/ActiveBonusControl.h"

#include "a3d/AnimationRender.h"
#include "ash_hollow/hero/BonusesSceneObject.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/resources/TextMarkupGameResourcesFontLoader.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/NumberText.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/text/StaticTextMarkup.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <list>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const active_bonus_node = "root/gui/active-bonus-control";
const char* const active_bonus_manager = "common_property_manager_id";

} // namespace

struct ActiveBonusControl::Impl
{
    Impl(ActiveBonusControl* control, sun_vale::Scene* town, const std::string& bonus, float end)
        : owner(control), scene(town), bonus_name(bonus), end_time(end),
          holder(control, active_bonus_node, active_bonus_manager)
    {
    }

    // Game time on the same scale as end_time; 0 without a scene or its bonuses object, so that
    // the whole end_time then counts as remaining.
    float clock() const
    {
        const boost::shared_ptr<BonusesSceneObject> bonuses =
            scene ? BonusesSceneObject::find(*scene) : boost::shared_ptr<BonusesSceneObject>();
        return bonuses ? bonuses->game_time() : 0.0f;
    }

    void load_animation();
    void setup_tooltip();
    void update(float seconds);

    ActiveBonusControl* owner;
    sun_vale::Scene* scene;
    std::string bonus_name;
    float end_time;
    boost::function<void()> on_expired;
    bool expired = false;
    orvel::kiln::PropertyControlHolder holder;
    std::list<boost::shared_ptr<orvel::kiln::KilnPropertyHolder>> holders;
    orvel::kiln::a3d::AnimationRender animation;
    boost::shared_ptr<orvel::kiln::StaticTextMarkup> time_text;
    boost::shared_ptr<orvel::kiln::Control> content;
    // Length counted from the creation of the control, not from the start of the bonus.
    float total_time = 0;
    // Share of the time spent as of the last update that computed it: 0 at the start, 1 at the
    // end.
    float last_progress = 0;
    // Share the animation shows during a catch-up; 0 or less means none is under way and the next
    // update starts one.
    float shown_progress = 0;
    // Share at which the current catch-up ends, fixed when it starts.
    float target_progress = 0;
    // Shares per second: at 0.5 a catch-up over the full animation takes 2 seconds.
    float ease_speed = 0.5f;
};

void ActiveBonusControl::Impl::load_animation()
{
    auto node = boost::make_shared<orvel::kiln::KilnPropertyHolder>(
        std::string(active_bonus_node) + "/animation", active_bonus_manager);
    const std::string path = node->value("path", std::string());
    // Without a scene, its resources or a path, no animation is set.
    if (scene && scene->scene_resources && !path.empty())
        animation.set_animation(scene->scene_resources->animation(path));
    orvel::kiln::a3d::AnimationRender* render = &animation;
    node->value("position", orvel::math::Point2<int>(0, 0),
                orvel::properties::make_property_value_updater<orvel::math::Point2<int>>(
                    [render](const orvel::math::Point2<int>& at) {
                        render->set_position(static_cast<float>(at.x), static_cast<float>(at.y));
                    }));
    holders.push_back(node);
}

void ActiveBonusControl::Impl::setup_tooltip()
{
    auto lines = boost::make_shared<gui::ButtonWithSpots>();
    const boost::shared_ptr<BonusesSceneObject> bonuses =
        scene ? BonusesSceneObject::find(*scene) : boost::shared_ptr<BonusesSceneObject>();
    const std::map<std::string, float> skills =
        bonuses ? bonuses->bonus_skills(bonus_name) : std::map<std::string, float>();
    const std::string tooltip_node = std::string(active_bonus_node) + "/tooltip";
    // A local holder: its values are read once and not followed.
    orvel::kiln::KilnPropertyHolder tooltip_holder(tooltip_node, active_bonus_manager);
    const auto fonts = gui::make_game_resources_font_loader(scene ? sun_vale::game_resources(*scene)
                                                                  : boost::shared_ptr<GameResources>());
    const int step = tooltip_holder.int_value("improve_y_offset", 20);
    // Can be null; the texts of the lines are then empty.
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    int line = 0;
    // The map puts the lines in order of skill name. With a step of 20 the third line is offset by
    // 40.
    for (const auto& [skill, factor] : skills) {
        orvel::TextParams params;
        params.set_text(L"%sign%", orvel::string_to_wstring(sign_of(factor)));
        params.set_text(L"%param_name%",
                        skin ? skin->text("root/bonus_skill_names/@" + skill) : std::wstring());
        params.set_text(L"%count%", std::to_wstring(count_of(factor)));
        const std::wstring text =
            skin ? skin->formatted_text("root/common_info_tooltip/@improve_bonus_param", params)
                 : std::wstring();
        auto spot =
            gui::make_text_button_spot(text, tooltip_node + "/improve_param", active_bonus_manager, fonts);
        if (auto* text_spot = dynamic_cast<gui::TextButtonSpot*>(spot.get()))
            text_spot->set_offset({0, line * step});
        lines->add_spot(spot, 0);
        ++line;
    }
    // Without lines the spots' corners are the empty markers: the content
    // is then of no size at all.
    if (lines->spot_count() > 0) {
        const orvel::math::Point2<int> top_left = lines->spots_top_left();
        const orvel::math::Point2<int> bottom_right = lines->spots_bottom_right();
        // The content is as large as the box around its lines: corners (5, 10) and (125, 50) give
        // 120 x 40.
        lines->set_dimensions({bottom_right.x - top_left.x, bottom_right.y - top_left.y});
    } else {
        lines->set_dimensions({0, 0});
    }
    content = lines;

    orvel::kiln::KilnPropertyHolder design("root/common/tooltips/tooltip", active_bonus_manager);
    auto tooltip = boost::make_shared<orvel::kiln::Tooltip>("root/common/tooltips/tooltip", active_bonus_manager);
    tooltip->set_offset(tooltip_holder.value("offset", orvel::math::Vector2<int>(0, 0)));
    const std::string frame = design.value("frame_image", std::string());
    tooltip->set_frame_image(scene && scene->scene_resources && !frame.empty()
                                 ? scene->scene_resources->image(frame)
                                 : boost::shared_ptr<Kiln::Image>());
    tooltip->set_content(content);
    owner->set_tooltip(tooltip);
}

void ActiveBonusControl::Impl::update(float seconds)
{
    const float remaining = end_time - clock();
    if (remaining <= 0 && !expired) {
        // Set before the callback, so expired() is already true inside it and the callback is not
        // called again.
        expired = true;
        if (on_expired)
            on_expired();
        return;
    }
    if (time_text)
        time_text->set_text(orvel::string_to_wstring(orvel::format_float(remaining)));
    // A bonus made at its end has no length: it shows as run down.
    const float p = total_time > 0 ? 1 - remaining / total_time : 1.0f;
    // The share p grows from 0 to 1: with total_time 10 and 4 left it is 0.6. When no catch-up is
    // under way, one starts from the last update's share and aims at the present one.
    if (shown_progress <= 0) {
        shown_progress = last_progress;
        target_progress = p;
    }
    if (target_progress > shown_progress) {
        // Moves by at most ease_speed per second and never past p. After a clock jump from 0.2 to
        // 0.6, updates of 0.1 seconds show 0.25, 0.3 and so on.
        shown_progress = std::min(shown_progress + ease_speed * seconds, p);
        animation.set_time(animation.play_time() * shown_progress);
    } else {
        // Target reached: go straight to the present share and leave -1, so that the next update
        // starts afresh.
        animation.set_time(animation.play_time() * p);
        shown_progress = target_progress = -1;
    }
    last_progress = p;
}

ActiveBonusControl::ActiveBonusControl(sun_vale::Scene* scene, const std::string& bonus_name, float end_time)
    : impl_(std::make_unique<Impl>(this, scene, bonus_name, end_time))
{
    impl_->total_time = end_time - impl_->clock();
    // The remaining time is shown as text in design mode only; update() skips the text when it is
    // null.
    if (orvel::kiln::startup_config::design_mode.get()) {
        impl_->time_text = boost::make_shared<orvel::kiln::StaticTextMarkup>(
            this, std::string(active_bonus_node) + "/time_units",
            boost::make_shared<TextMarkupGameResourcesFontLoader>(scene ? sun_vale::game_resources(*scene)
                                                                        : boost::shared_ptr<GameResources>()),
            boost::shared_ptr<orvel::kiln::ImageLoader>(), "lang_property_manager_id");
        impl_->time_text->set_text(std::wstring());
    }
    impl_->load_animation();
    impl_->setup_tooltip();
}

ActiveBonusControl::~ActiveBonusControl()
{
    // The text was made with this control as its owner, so it is detached while the control still
    // exists.
    if (impl_->time_text)
        impl_->time_text->detach();
}

void ActiveBonusControl::on_update(float seconds)
{
    impl_->update(seconds);
}

void ActiveBonusControl::on_draw(Kiln::Graphics* graphics)
{
    impl_->animation.render(*graphics);
}

void ActiveBonusControl::set_on_expired(const boost::function<void()>& callback)
{
    impl_->on_expired = callback;
}

bool ActiveBonusControl::expired() const
{
    return impl_->expired;
}

float ActiveBonusControl::animation_time() const
{
    return impl_->animation.time();
}

float ActiveBonusControl::animation_play_time() const
{
    return impl_->animation.play_time();
}

const boost::shared_ptr<orvel::kiln::Control>& ActiveBonusControl::tooltip_content() const
{
    return impl_->content;
}

std::string ActiveBonusControl::sign_of(float factor)
{
    // A factor of exactly 1 gives "+" with a count of 0.
    return factor >= 1 ? "+" : "-";
}

int ActiveBonusControl::count_of(float factor)
{
    // Distance from 1 in whole percent, rounded to the nearest: 1.25 gives 25 and 0.8 gives 20.
    const float a = std::fabs(1 - factor) * 100;
    return static_cast<int>(a + 0.5f);
}

boost::shared_ptr<orvel::kiln::Control> make_active_bonus_control(logic::BaseScene& scene,
                                                                  const std::string& bonus, float end_time,
                                                                  const boost::function<void()>& on_expired)
{
    auto* town = dynamic_cast<sun_vale::Scene*>(&scene);
    // The control needs this kind of scene; another one gives a null pointer.
    if (!town)
        return {};
    auto control = boost::make_shared<ActiveBonusControl>(town, bonus, end_time);
    // Set after construction, which calls nothing back: a bonus already over reports it on the
    // first update.
    control->set_on_expired(on_expired);
    return control;
}

} // namespace orvel::kiln_game::ash_hollow
