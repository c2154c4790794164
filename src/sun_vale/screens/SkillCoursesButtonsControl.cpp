#include "sun_vale/screens/SkillCoursesButtonsControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/common/NamedProperties.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/ImageProgressButtonSpot.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/JobButtonsControl.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const course_manager = "common_property_manager_id";
const logic::ActionId course_learned_id("skill_course_learned");
const logic::ActionId course_enrolled_id("skill_course_enrolled");
const logic::ActionId course_money_spent_id("money_spent");
const logic::ActionId course_spend_stat_id("spend_stat_param_effect");
const logic::ActionId course_job_maked_id("job_maked");
const logic::ActionId course_not_eat_alarm_id("not_eat_alarm");

boost::shared_ptr<Kiln::Image> course_image(const Scene& scene, const std::string& name)
{
    const auto resources = scene_resources(scene);
    return resources ? resources->image(name) : boost::shared_ptr<Kiln::Image>();
}

bool course_building_open(const Scene& scene, const std::string& name)
{
    const boost::shared_ptr<BuildingSceneObject> building = find_building(scene, name);
    return building && building->is_enabled();
}

} // namespace

NamePairAction make_skill_course_learned_action(const std::string& group, const std::string& course)
{
    return NamePairAction(course_learned_id, group, course);
}

NamePairRectAction make_skill_course_enrolled_action(const std::string& group, const std::string& course,
                                                     const orvel::math::Box2<int>& rect)
{
    return NamePairRectAction(course_enrolled_id, group, course, rect.x1, rect.y1, rect.x2, rect.y2);
}

SkillCoursesButtonsControl::SkillCoursesButtonsControl(Scene* scene, const std::string& building)
    : scene_(scene), group_(building), path_(game_screen_path("skill_courses"))
{
    holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(this, path_, course_manager);
    panel_holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(&panel_, path_ + "/panel", course_manager);
    scroll_holder_ =
        std::make_unique<orvel::kiln::PropertyControlHolder>(&scroll_bar_, path_ + "/scroll", course_manager);
    logic::ActionDispatcher* dispatcher = scene_ ? find_scene_dispatcher(*scene_) : nullptr;
    if (dispatcher)
        registrations_ = std::make_unique<logic::PacketActionRegistrator>(*dispatcher);
    settings_.read(*holder_);
    if (scene_) {
        auto title = gui::make_spots_panel_text_spot(screen_text("root/screens/titles/@building_skill_course"),
                                                     path_ + "/title/text", course_manager, game_font_loader(*scene_));
        title->set_text_style("root/common/text_styles/title");
        title_spots_.add_spot(title);
    }
    if (registrations_)
        registrations_->register_action(course_job_maked_id,
                                        [this](const logic::BaseAction& action) { on_action(action); });
}

SkillCoursesButtonsControl::~SkillCoursesButtonsControl()
{
    registrations_.reset();
    scroll_bar_.set_scrollable(nullptr);
    tooltip_.reset();
    not_enough_box_.reset();
    for (const auto& data : buttons_)
        data->button->detach();
    content_.detach();
    panel_.detach();
    scroll_bar_.detach();
}

void SkillCoursesButtonsControl::on_action(const logic::BaseAction& action)
{
    if (action.id == course_job_maked_id)
        rebuild_pending_ = true;
}

bool SkillCoursesButtonsControl::course_shown(const SkillCoursesSceneObject& courses,
                                              const SkillCoursesSceneObject::SkillCourseDataProp& course) const
{
    if (course.enabled)
        return true;
    const auto group = courses.enabled_items.find(group_);
    return group != courses.enabled_items.end() && group->second.count(course.name) != 0;
}

void SkillCoursesButtonsControl::recreate_buttons()
{
    orvel::ProfileScope profile("SkillCoursesButtonsControl::recreate_buttons()");
    if (scene_) {
        back_image_ = course_image(*scene_, "gui/windows/skill_courses_back");
        if (const auto resources = game_resources(*scene_))
            init_scroll_bar(scroll_bar_, *resources);
    }
    scroll_bar_.set_scrollable(&scrolling_);
    if (orvel::kiln::startup_config::design_mode.get()) {
        const orvel::math::Dimensions2<int> least = scroll_bar_.preferred_dimensions();
        scroll_holder_->set_dimensions({least.width, std::max(scroll_bar_.dimensions().height, least.height)});
        if (back_image_)
            holder_->set_dimensions({back_image_->GetWidth(), back_image_->GetHeight()});
    }
    const std::string hovered = hovered_button_ ? hovered_button_->name : std::string();
    const std::string pressed = pressed_button_ ? pressed_button_->name : std::string();
    hovered_button_ = nullptr;
    pressed_button_ = nullptr;
    for (const auto& data : buttons_)
        data->button->detach();
    buttons_.clear();
    const orvel::math::Vector2<int> offset = holder_->value("button_offset", orvel::math::Vector2<int>(0, 0));
    unsigned cols = read_unsigned(*holder_, "cols", 3u);
    if (cols == 0)
        cols = 1;
    const orvel::math::Point2<int> first = panel_holder_->value("first_position", orvel::math::Point2<int>(0, 0));
    orvel::math::Point2<int> extent(0, 0);
    SkillCoursesSceneObject* courses = scene_ ? scene_->skill_courses.get() : nullptr;
    const HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    const unsigned count = courses ? courses->group_item_count(group_) : 0u;
    for (unsigned i = 0; i < count; ++i) {
        const SkillCoursesSceneObject::CoursePtr course = courses->item_at(group_, i);
        if (!course || !course_shown(*courses, *course))
            continue;
        const bool available = courses->conditions_met(group_, course->name);
        float units = 0;
        const bool started = courses->get_learn_progress(group_, course->name, units);
        const float price = hero ? hero->discounted_price(course->price, group_) : course->price;
        const bool complete = started && course->learn_units <= units;
        const bool open = !started && available && hero && hero->params.money >= price;
        const float progress = course->learn_units > 0 ? units / course->learn_units : 0.0f;
        auto data = boost::make_shared<ButtonData>();
        data->name = course->name;
        data->button = boost::make_shared<gui::ButtonWithSpots>();
        if (data->name == hovered) {
            hovered_button_ = data.get();
            show_time_units_preview(*course);
        }
        if (data->name == pressed)
            pressed_button_ = data.get();
        gui::ButtonWithSpots& button = *data->button;
        const std::string p =
            path_ + "/button" + (complete ? "_complete" : started ? "_in_progress" : open ? "" : "_deny");
        const auto images = scene_image_loader(*scene_);
        const auto fonts = game_font_loader(*scene_);
        button.add_spot(gui::make_image_button_spot(p + "/back", course_manager, images), 0);
        const orvel::math::Point2<int> corner = button.spots_bottom_right();
        button.set_dimensions({corner.x, corner.y});
        if (complete) {
            button.add_spot(gui::make_image_button_spot(p + "/complete", course_manager, images), 0);
        } else if (started) {
            button.add_spot(
                boost::make_shared<ImageProgressButtonSpot>(p + "/progress", course_manager, images, progress), 0);
            orvel::TextParams percent;
            percent.set_uint(L"%percent%", static_cast<std::uint32_t>(std::max(0.0f, std::trunc(progress * 100.0f))));
            button.add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text("root/skill_courses/@in_progress", percent),
                                                                    p + "/in_progress", course_manager, fonts, true),
                            0);
        } else {
            orvel::TextParams price_text;
            price_text.set_float(L"%price%", price);
            button.add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text("root/common/@price", price_text),
                                                                    p + "/price", course_manager, fonts, true),
                            0);
        }
        const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
        const std::wstring label = skin && skin->text_exists("root/skill_courses_button_names", course->name)
                                       ? screen_text("root/skill_courses_button_names/@" + course->name)
                                       : screen_text("root/skill_courses_names/@" + course->name);
        button.add_spot(
            boost::make_shared<gui::TextButtonSpot>(label, p + "/course_name", course_manager, fonts, true), 0);
        std::string icon = "gui/icons/skill_courses/" + group_ + "/" + course->name;
        if (!course_image(*scene_, icon + "_normal"))
            icon = "gui/icons/skill_courses/" +
                   (course->improved_skills.empty() ? std::string() : course->improved_skills.begin()->first);
        button.add_spot(gui::make_image_button_spot(course_image(*scene_, icon + "_normal"),
                                                    course_image(*scene_, icon + "_active"),
                                                    course_image(*scene_, icon + "_selected"),
                                                    course_image(*scene_, icon + "_disabled"), p + "/icon",
                                                    course_manager, images),
                        0);
        const std::string name = course->name;
        button.set_callback([this, name, available] { on_course_button(name, available); });
        button.enable_hand_cursor();
        const orvel::math::Dimensions2<int> cell = button.dimensions();
        button.set_position(grid_position(buttons_.size(), cols, first, offset, cell));
        extent.x = std::max(extent.x, button.position().x + cell.width);
        extent.y = std::max(extent.y, button.position().y + cell.height);
        content_.attach(&button);
        buttons_.push_back(data);
    }
    content_.set_dimensions({extent.x + first.x, extent.y + first.y});
    if (!content_.parent())
        panel_.attach(&content_);
    if (!panel_.parent())
        attach(&panel_);
    if (!scroll_bar_.parent())
        attach(&scroll_bar_);
}

SkillCoursesButtonsControl::ButtonData* SkillCoursesButtonsControl::find_button(const std::string& name)
{
    for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it)
        if ((*it)->name == name)
            return it->get();
    return nullptr;
}

SkillCoursesButtonsControl::ButtonData* SkillCoursesButtonsControl::button_at(const orvel::math::Point2<int>& point)
{
    return grid_button_at(buttons_, point);
}

void SkillCoursesButtonsControl::on_course_button(const std::string& name, bool available)
{
    if (!scene_)
        return;
    if (!available) {
        open_requirement_dialog(name);
        return;
    }
    SkillCoursesSceneObject* courses = scene_->skill_courses.get();
    HeroSceneObject* hero = scene_->hero.get();
    const SkillCoursesSceneObject::CoursePtr course = courses ? courses->find_item(group_, name) : nullptr;
    if (!course || !hero)
        return;
    logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_);
    if (scene_->not_eat_alarm.alarm(course->time)) {
        if (dispatcher)
            dispatcher->dispatch(logic::BaseAction(course_not_eat_alarm_id));
        return;
    }
    const float rest = hero->params.time_units - course->time;
    if (rest < 0) {
        show_message(screen_text("root/common/@not_enough_time_units"));
        request_go_sleep();
        return;
    }
    float units = 0;
    const bool has_entry = courses->get_learn_progress(group_, name, units);
    // Tested before any money is taken: a course that can give no lesson (learned, or
    // with nothing to learn) must not charge again on every press.
    if (course->learn_units <= units) {
        show_message(screen_text("root/common/@already_learned"));
        return;
    }
    bool started = false;
    if (!has_entry) {
        const float price = hero->discounted_price(course->price, group_);
        if (hero->params.money < price) {
            show_message(screen_text("root/common/@not_enough_money"));
            return;
        }
        hero->params.accumulate_increase(hero->params.money - price);
        if (dispatcher) {
            if (ButtonData* data = find_button(name)) {
                const orvel::math::Point2<int> at = data->button->absolute_position();
                const orvel::math::Dimensions2<int> size = data->button->dimensions();
                dispatcher->dispatch(make_skill_course_enrolled_action(
                    group_, name, orvel::math::Box2<int>(at.x, at.y, at.x + size.width, at.y + size.height)));
            }
            dispatcher->dispatch(NameValueAction(course_money_spent_id, group_, price));
        }
        started = true;
    }
    show_message(L"");
    hero->params.time_units = rest;
    if (dispatcher)
        dispatcher->dispatch(NameValueAction(course_spend_stat_id, "time_units", 0.0f));
    const float gain = lesson_gain(course->time, hero->param(course->used_skill), hero->param_max(course->used_skill),
                                   hero->param("morale"), hero->param_max("morale"));
    const float reached = std::min(units + gain, course->learn_units);
    courses->learn_progress[group_][name] = reached;
    if (reached == course->learn_units) {
        for (const auto& [skill, effect] : course->improved_skills)
            hero->change_param(skill, effect.value, effect.max_value);
        if (dispatcher)
            dispatcher->dispatch(make_skill_course_learned_action(group_, name));
        show_message(screen_text("root/common/@skill_course_complete"));
        play_sound("skill_course_complete", *scene_, false);
    } else {
        orvel::TextParams params;
        params.set_uint(L"%percent%",
                        static_cast<std::uint32_t>(std::max(0.0f, std::trunc(reached / course->learn_units * 100.0f))));
        show_message(screen_text("root/common/@skill_course_complete_prc", params));
        play_sound(started ? "skill_course_started" : "skill_course_continue", *scene_, false);
    }
    rebuild_pending_ = true;
}

void SkillCoursesButtonsControl::open_requirement_dialog(const std::string& name)
{
    show_message(L"");
    std::vector<RequirementData> requirements;
    RequirementsHelperSceneObject::make_requirements(requirements, *scene_,
                                                     skill_course_requirements_path(scene_->name(), group_, name));
    for (const RequirementData& requirement : requirements) {
        if (requirement.allowed)
            continue;
        std::wstring text;
        std::string buttons = "yes; no";
        if (requirement.type == requirement_item_exist) {
            if (!course_building_open(*scene_, requirement.group))
                continue;
            orvel::TextParams params;
            params.set_text(L"%item_name%", screen_text("root/goods_names/@" + requirement.name));
            text = screen_text("root/not_enough_dialog/@skill_course_need_item", params);
        } else if (requirement.type == requirement_skill_course_learned) {
            if (!course_building_open(*scene_, requirement.group))
                continue;
            const bool here = requirement.group == group_;
            const bool any = requirement.value == 1.0f;
            orvel::TextParams params;
            params.set_text(L"%skill_course_name%", skill_course_names_text(requirement.name, any));
            text = screen_text(std::string("root/not_enough_dialog/@skill_course_need_skill_course") +
                                   (here ? "_here" : "") + (any ? "_any" : ""),
                               params);
            if (here)
                buttons = "ok";
        } else {
            continue;
        }
        not_enough_box_ = create_message_box(buttons, *scene_, "not_enough_dialog", text, {});
        if (!not_enough_box_)
            return;
        place_dialog(*not_enough_box_, *scene_);
        target_building_ = requirement.group;
        return;
    }
    show_message(screen_text("root/common/@cant_learn_now"));
}

void SkillCoursesButtonsControl::on_update(float)
{
    if (rebuild_pending_) {
        rebuild_pending_ = false;
        recreate_buttons();
    }
    settle_not_enough_box(not_enough_box_, target_building_, scene_);
}

void SkillCoursesButtonsControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    if (back_image_)
        graphics->DrawImage(back_image_.get(), 0, 0);
    title_spots_.draw(graphics);
}

orvel::kiln::AcceptResult SkillCoursesButtonsControl::accepts(const orvel::kiln::events::Event& event)
{
    return accept_cursor_events(event);
}

void SkillCoursesButtonsControl::drop_hover()
{
    if (InterfaceSceneObject* hud = scene_ ? scene_->interface.get() : nullptr)
        hud->hide_stat_preview("time_units");
    tooltip_.reset();
    hovered_button_ = nullptr;
}

orvel::kiln::HandleResult SkillCoursesButtonsControl::handle(const orvel::kiln::events::Event& event)
{
    orvel::ProfileScope profile("SkillCoursesButtonsControl::handle");
    // A press keeps the hover: the rebuild after the lesson renews its preview.
    return handle_grid_cursor(
        event, scroll_bar_, buttons_, pressed_button_,
        [this](const orvel::math::Point2<int>& at) { return update_tooltip(at); }, [this] { tooltip_.reset(); },
        [this] { drop_hover(); });
}

void SkillCoursesButtonsControl::show_time_units_preview(const SkillCoursesSceneObject::SkillCourseDataProp& course)
{
    HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    InterfaceSceneObject* hud = scene_ ? scene_->interface.get() : nullptr;
    SkillCoursesSceneObject* courses = scene_ ? scene_->skill_courses.get() : nullptr;
    if (!hero || !hud || !courses)
        return;
    const float rest = hero->params.time_units - course.time;
    if (rest < 0 || !courses->conditions_met(group_, course.name))
        return;
    float units = 0;
    if (courses->get_learn_progress(group_, course.name, units) && course.learn_units <= units)
        return;
    hud->show_stat_preview("time_units", std::min(rest, hero->param_max("time_units")));
}

bool SkillCoursesButtonsControl::update_tooltip(const orvel::math::Point2<int>& point)
{
    if (!inside(point)) {
        drop_hover();
        return false;
    }
    ButtonData* data = button_at(point);
    if (data == hovered_button_)
        return true;
    drop_hover();
    hovered_button_ = data;
    if (!data || !scene_)
        return true;
    SkillCoursesSceneObject* courses = scene_->skill_courses.get();
    const SkillCoursesSceneObject::CoursePtr course = courses ? courses->find_item(group_, data->name) : nullptr;
    if (!course)
        return true;
    std::vector<RequirementData> requirements;
    RequirementsHelperSceneObject::make_requirements(
        requirements, *scene_, skill_course_requirements_path(scene_->name(), group_, course->name));
    const std::string t = path_ + "/tooltip";
    const auto fonts = game_font_loader(*scene_);
    gui::SpotsPanel spots;
    spots.add_spot(gui::make_spots_panel_text_spot(screen_text("root/skill_courses_names/@" + course->name),
                                                   t + "/title", course_manager, fonts));
    int y = 0;
    if (!course->improved_skills.empty()) {
        spots.add_spot(gui::make_spots_panel_text_spot(screen_text("root/skill_courses/info/@improve_text"),
                                                       t + "/improve_text", course_manager, fonts));
        orvel::kiln::KilnPropertyHolder node(t, course_manager);
        const int step = read_int(node, "improve_y_offset", 20);
        bool first = true;
        const auto line = [&](const std::string& key, const std::string& skill, float count) {
            if (!first)
                y += step;
            first = false;
            orvel::TextParams params;
            params.set_text(L"%skill_name%", screen_text("root/skill_names/@" + skill));
            params.set_int(L"%count%", round_for_text(count));
            auto spot = gui::make_spots_panel_text_spot(screen_text("root/skill_courses/info/@" + key, params),
                                                        t + "/improve_param", course_manager, fonts);
            spot->set_offset({0, y});
            spots.add_spot(spot);
        };
        for (const auto& [skill, effect] : course->improved_skills) {
            if (effect.value > 0)
                line("improve_param", skill, effect.value);
            if (effect.max_value > 0)
                line("improve_max_param", skill, effect.max_value);
        }
    }
    add_requirement_rows(spots, *scene_, t, screen_text("root/skill_courses/info/@requirements_text"), requirements,
                         y);
    tooltip_ = make_info_tooltip(spots, *scene_);
    if (tooltip_) {
        orvel::kiln::KilnPropertyHolder node(t, course_manager);
        place_item_tooltip(*tooltip_, node, *scene_);
    }
    show_time_units_preview(*course);
    return true;
}

} // namespace orvel::kiln_game::sun_vale
