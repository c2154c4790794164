/*
 * Supplies the shared school page with skill courses: which ones are offered, what a lesson costs
 * and gives, and what happens around it. The answers come from scene_->skill_courses, and the
 * progress and selection tables are handed out as pointers into it, so what the base class writes
 * lands in the catalogue. For a lesson the base asks lesson_record first, which checks the
 * conditions, and then lesson_rates and lesson_hooks, which rely on the catalogue it found. The
 * hooks take required items away, raise the hero's skills and send actions.
 */
#include "ash_hollow/screens/schools/SkillCoursesScrollTreeControl.h"

#include "ash_hollow/hud/ParamPreviews.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/PopupKit.h"
#include "ash_hollow/screens/TextMarkupKit.h"
#include "ash_hollow/screens/TooltipContentControl.h"
#include "ash_hollow/tasks/AHTutorialSceneObject.h"
#include "game/core/ActionDispatcher.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/text/StaticTextMarkup.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hero/InventorySceneObject.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/ShopPanelKit.h"
#include "sun_vale/screens/SkillCoursesButtonsControl.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include <cmath>

namespace orvel::kiln_game::ash_hollow {

namespace {

// Fields left alone keep their defaults: there is no progress bar, so a started course shows its
// progress only as the animation frame, and the last tooltip stays when the cursor leaves the
// buttons.
SchoolScrollTreeControl::Look course_look()
{
    SchoolScrollTreeControl::Look look;
    look.screen = "skill_course";
    look.names = "root/skill_courses_names";
    look.button_names = "root/skill_courses_button_names";
    look.handle_scope = "SkillCoursesScrollTreeControl::handle";
    return look;
}

} // namespace

SkillCoursesScrollTreeControl::SkillCoursesScrollTreeControl(const std::string& group_name, AHScene* scene)
    : SchoolScrollTreeControl(scene, group_name, course_look())
{
}

SkillCoursesScrollTreeControl::~SkillCoursesScrollTreeControl() = default;

std::vector<SchoolScrollTreeControl::ButtonData> SkillCoursesScrollTreeControl::offered_items() const
{
    std::vector<ButtonData> offered;
    const sun_vale::SkillCoursesSceneObject* courses = scene_ ? scene_->skill_courses.get() : nullptr;
    if (!courses)
        return offered;
    const auto& hidden = scene_->disabled_scroll_items();
    const auto hidden_here = hidden.find(group_name());
    const auto enabled = courses->enabled_items.find(group_name());
    for (unsigned i = 0; i < courses->group_item_count(group_name()); ++i) {
        const auto course = courses->item_at(group_name(), i);
        if (!course)
            continue;
        // The force flag lifts only the hidden list; a course must still pass the enabled check
        // below.
        if (!scene_->force_enable_scroll_items() && hidden_here != hidden.end() &&
            hidden_here->second.count(course->name))
            continue;
        // A course that is not enabled in itself is still offered when its name is in
        // enabled_items for this group. The end test comes first because a group without an entry
        // has nothing to dereference.
        if (!course->enabled && (enabled == courses->enabled_items.end() || !enabled->second.count(course->name)))
            continue;
        offered.push_back({group_name(), course->name, true, nullptr});
    }
    return offered;
}

std::optional<LessonItem> SkillCoursesScrollTreeControl::lesson_item(const std::string& group,
                                                                     const std::string& name) const
{
    const sun_vale::SkillCoursesSceneObject* courses = scene_ ? scene_->skill_courses.get() : nullptr;
    const auto course = courses ? courses->find_item(group, name) : nullptr;
    if (!course)
        return std::nullopt;
    return LessonItem{group,       name, course->price, course->time, course->learn_units, course->mana_bonus,
                      course->morale_bonus, course->used_skill};
}

sun_vale::FloatTable* SkillCoursesScrollTreeControl::progress_table() const
{
    // Null without a catalogue: stored_progress then reports an unpaid item at 0, and learn stops
    // before taking a lesson.
    return scene_ && scene_->skill_courses ? &scene_->skill_courses->learn_progress : nullptr;
}

std::map<std::string, std::string>* SkillCoursesScrollTreeControl::remembered_selections() const
{
    return scene_ && scene_->skill_courses ? &scene_->skill_courses->selected_items : nullptr;
}

// Needs both the scene and its catalogue. learn calls it only after lesson_record has returned a
// record, which without a catalogue it does not.
LessonRates SkillCoursesScrollTreeControl::lesson_rates() const
{
    const sun_vale::SkillCoursesSceneObject& courses = *scene_->skill_courses;
    return {courses.slowdown_threshold, courses.disable_threshold, courses.slowdown_k};
}

LessonKind SkillCoursesScrollTreeControl::lesson_kind() const
{
    LessonKind kind;
    kind.refuse_short_time = true;
    kind.report_no_money = true;
    kind.report = "learn_skill_course";
    kind.animation = "learn";
    kind.message = "skill_course";
    kind.sound = "skill_course_";
    return kind;
}

const SchoolScrollTreeControl::ButtonData* SkillCoursesScrollTreeControl::lesson_record(const std::string& name)
{
    const sun_vale::SkillCoursesSceneObject* courses = scene_->skill_courses.get();
    if (!courses)
        return nullptr;
    // A failed condition shows the blocking requirement and gives null, so learn returns before
    // take_lesson is reached.
    if (!courses->conditions_met(group_name(), name)) {
        show_requirement_failure(group_name(), name);
        return nullptr;
    }
    const auto found = buttons().find(name);
    if (found != buttons().end())
        return found->second.get();
    // A course can be selected without having a button, for example through a remembered name that
    // is now hidden. The substitute record is a member so that the returned pointer outlives this
    // call; the next such call overwrites it. Its null button makes the enrolled hook send
    // nothing.
    unlisted_ = {group_name(), name, true, nullptr};
    return &unlisted_;
}

LessonHooks SkillCoursesScrollTreeControl::lesson_hooks(const ButtonData* data, const LessonItem& item)
{
    // The hooks copy item and hold the button by shared pointer, so they depend neither on the
    // locals here nor on the record staying in buttons(). The captured this and dispatcher are
    // plain pointers and must be alive when a hook runs.
    LessonHooks hooks;
    logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(*scene_);
    const boost::shared_ptr<gui::ButtonWithSpots> button = data ? data->button : nullptr;
    hooks.enrolled = [dispatcher, button, item] {
        if (!dispatcher || !button)
            return;
        // The box is taken when the hook runs, in absolute coordinates: a 40 by 30 button at 100,
        // 50 gives 100, 50 to 140, 80.
        const orvel::math::Point2<int> at = button->absolute_position();
        const orvel::math::Dimensions2<int> size = button->dimensions();
        dispatcher->dispatch(sun_vale::make_skill_course_enrolled_action(
            item.group, item.name, orvel::math::Box2<int>(at.x, at.y, at.x + size.width, at.y + size.height)));
    };
    hooks.paid = [this, item] { consume_required_items_(item); };
    hooks.changed = [this] {
        if (const auto tutorial = AHTutorialSceneObject::find(scene_))
            tutorial->add_action("course-obtained");
    };
    // The hero's skills are changed before the learned action is dispatched. The action goes out
    // even when the course or the hero is missing, since only the change depends on them.
    hooks.completed = [this, dispatcher, item] {
        const auto course = scene_->skill_courses->find_item(item.group, item.name);
        if (course && scene_->hero)
            for (const auto& [skill, effect] : course->improved_skills)
                scene_->hero->change_param(skill, effect.value, effect.max_value);
        if (dispatcher)
            dispatcher->dispatch(sun_vale::make_skill_course_learned_action(item.group, item.name));
    };
    hooks.short_of_time = [this] { show_go_sleep_button(); };
    return hooks;
}

void SkillCoursesScrollTreeControl::consume_required_items_(const LessonItem& item)
{
    sun_vale::InventorySceneObject* inventory = scene_->inventory.get();
    if (!inventory)
        return;
    std::vector<sun_vale::RequirementData> requirements;
    sun_vale::RequirementsHelperSceneObject::make_requirements(requirements, *scene_,
                                                               requirements_path(item.group, item.name));
    // Only requirements of the item_exist type take something away; group "herb" and name "mint"
    // are looked up as "herb_mint". An item not in the inventory is skipped, and a requirement
    // makes one remove_item call at most.
    for (const sun_vale::RequirementData& requirement : requirements)
        if (requirement.type == sun_vale::requirement_item_exist)
            if (const auto owned = inventory->find_item(requirement.group + "_" + requirement.name))
                inventory->remove_item(owned.get());
}

std::string SkillCoursesScrollTreeControl::icon_path(const ButtonData& data) const
{
    const std::string own = "gui/icons/skill_courses/" + data.group + "/" + data.name;
    // The _normal image decides for the whole set: build_item_button takes _active, _selected and
    // _disabled from the same path.
    if (scene_image(scene_, own + "_normal"))
        return own;
    const auto course = scene_ && scene_->skill_courses ? scene_->skill_courses->find_item(data.group, data.name)
                                                        : nullptr;
    const std::string skill =
        course && !course->improved_skills.empty() ? course->improved_skills.begin()->first : std::string();
    return "gui/icons/skill_courses/" + skill;
}

std::string SkillCoursesScrollTreeControl::requirements_path(const std::string& group, const std::string& name) const
{
    return sun_vale::skill_course_requirements_path(scene_ ? scene_->name() : std::string(), group, name);
}

RequirementsBlockLook SkillCoursesScrollTreeControl::requirements_look() const
{
    RequirementsBlockLook look = SchoolScrollTreeControl::requirements_look();
    look.met_text = "/requirements_param_allow";
    look.unmet_text = "/requirements_param_deny";
    return look;
}

void SkillCoursesScrollTreeControl::set_tooltip_icon(orvel::kiln::StaticImage& icon, const ButtonData& data)
{
    // The course's own big icon, even where the button shows its skill's.
    icon.set_image(scene_image(scene_, "gui/icons/skill_courses/" + data.group + "/" + data.name + "_big"));
}

void SkillCoursesScrollTreeControl::add_tooltip_lines(TooltipContentControl& content, const ButtonData& data, int& y)
{
    const auto course = scene_->skill_courses ? scene_->skill_courses->find_item(data.group, data.name) : nullptr;
    // y stays untouched here, so the requirements block moves up to right under the icon.
    if (!course || course->improved_skills.empty())
        return;
    const std::string t = design_path() + "/tooltip";
    orvel::kiln::KilnPropertyHolder layout(t, "common_property_manager_id");
    const int step = sun_vale::read_int(layout, "improve_y_offset", 20);
    content.add_control({0, y},
                        make_text_markup(*scene_, t + "/improve_text",
                                         sun_vale::screen_text("root/skill_courses/info/@improve_text")));
    // The heading takes a step too: with y at 74 and a step of 20 the first skill line is at 94
    // and, if that skill adds one line, the next at 114.
    y += step;
    float magic_strength = 0.0f;
    for (const auto& [skill, effect] : course->improved_skills) {
        add_improve_param_line_(content, skill, effect.value, effect.max_value, y, step);
        if (skill == "magic_strength")
            magic_strength = effect.value;
    }
    // Magic strength also brings a max_magic_units line at three times its value: 2 gives 6. The
    // zero passed as max_value keeps the second, maximum line out.
    if (magic_strength > 0)
        add_improve_param_line_(content, "max_magic_units", 3.0f * magic_strength, 0.0f, y, step);
}

void SkillCoursesScrollTreeControl::add_improve_param_line_(TooltipContentControl& content, const std::string& skill,
                                                            float value, float max_value, int& y, int step)
{
    const std::string t = design_path() + "/tooltip";
    for (const auto& [amount, text] : {std::pair<float, const char*>{value, "improve_param"},
                                       std::pair<float, const char*>{max_value, "improve_max_param"}}) {
        // Amounts of 0, below 0 or NaN take no line and no step, so no gap is left in the tooltip.
        if (!(amount > 0))
            continue;
        orvel::TextParams params;
        params.set_text(L"%skill_name%", sun_vale::screen_text("root/skill_names/@" + skill));
        // lround rounds halves away from zero, so 2.5 shows as 3, while 0.4 still gets its line
        // and shows as 0.
        params.set_int(L"%count%", static_cast<int>(std::lround(amount)));
        content.add_control({0, y}, make_text_markup(*scene_, t + "/improve_param",
                                                     sun_vale::screen_text(std::string("root/skill_courses/info/@") +
                                                                               text,
                                                                           params)));
        y += step;
    }
}

void SkillCoursesScrollTreeControl::preview_lesson(const ButtonData& data)
{
    // scene_ is used unchecked because show_item_tooltip, which calls this last, has already
    // returned when there is no scene.
    const auto course = scene_->skill_courses ? scene_->skill_courses->find_item(data.group, data.name) : nullptr;
    if (course)
        show_param_previews_for_course(*scene_, data.group, *course);
}

} // namespace orvel::kiln_game::ash_hollow
