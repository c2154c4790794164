/*
 * Fills a panel with one button per visible course of a single group and turns a press into either
 * a lesson or a dialog about what is still missing. recreate_buttons reads catalogue and hero from
 * the scene, picks each button's look and binds a callback to on_course_button, which packs the
 * course into a Lesson for give_lesson. The lesson's callbacks write progress back into the
 * catalogue that the next rebuild reads. update_tooltip answers pointer moves with a tooltip and a
 * preview of the time left. Catalogue, hero and hud are fetched through scene_ on each call, since
 * the scene may lack them.
 */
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

} // namespace

NamePairAction make_skill_course_learned_action(const std::string& group, const std::string& course)
{
    return NamePairAction(course_learned_id, group, course);
}

// The box travels as four separate integers in the order x1, y1, x2, y2, so a receiver has to read
// them back in that order.
NamePairRectAction make_skill_course_enrolled_action(const std::string& group, const std::string& course,
                                                     const orvel::math::Box2<int>& rect)
{
    return NamePairRectAction(course_enrolled_id, group, course, rect.x1, rect.y1, rect.x2, rect.y2);
}

// The building name is stored as group_ and then serves several lookups at once: the catalogue
// group, the discount place, the lesson place, the icon folder and the requirements path. These
// must therefore share one spelling.
SkillCoursesButtonsControl::SkillCoursesButtonsControl(Scene* scene, const std::string& building)
    : LessonGridControl(scene, game_screen_path("skill_courses"), "root/screens/titles/@building_skill_course",
                           "SkillCoursesButtonsControl::handle"),
      group_(building)
{
}

SkillCoursesButtonsControl::~SkillCoursesButtonsControl() = default;

// A course is visible either through its own enabled flag or because its name is listed for this
// group in enabled_items. The lookup uses find, as the catalogue is const here and a group without
// an entry simply means nothing extra was enabled.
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
    std::string hovered, pressed;
    // begin_rebuild fills hovered and pressed, so it has to run before the first make_button call,
    // which uses both names to carry the pointer state over to the new buttons.
    ButtonGrid grid = begin_rebuild("gui/windows/skill_courses_back", hovered, pressed);
    SkillCoursesSceneObject* courses = scene_ ? scene_->skill_courses.get() : nullptr;
    const HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    // Without a catalogue the count is 0, so the loop that dereferences courses never runs, yet
    // end_rebuild is still reached and finishes an empty grid.
    const unsigned count = courses ? courses->group_item_count(group_) : 0u;
    for (unsigned i = 0; i < count; ++i) {
        const SkillCoursesSceneObject::CoursePtr course = courses->item_at(group_, i);
        if (!course || !course_shown(*courses, *course))
            continue;
        const bool available = courses->conditions_met(group_, course->name);
        float units = 0;
        // The return value tells whether a progress entry exists and units receives its amount.
        // The two are kept apart because a started course may still have few units, while one
        // without an entry keeps units at 0.
        const bool started = courses->get_learn_progress(group_, course->name, units);
        LessonLook look;
        look.price = hero ? hero->discounted_price(course->price, group_) : course->price;
        look.complete = started && course->learn_units <= units;
        look.started = started;
        // Price and conditions matter to the look only before the first lesson. With a discounted
        // price of 80, a hero holding 90 gets the plain design and one holding 70 gets "_deny";
        // once started, the course shows as in progress whatever the money. A missing hero also
        // gives "_deny".
        const bool open = !started && available && hero && hero->params.money >= look.price;
        // The share of units learned, such as 30 of 120 giving 0.25. A course with no units to
        // learn gets 0 instead of a division by zero.
        look.progress = course->learn_units > 0 ? units / course->learn_units : 0.0f;
        const boost::shared_ptr<ButtonData> data = make_button(group_, course->name, hovered, pressed);
        // update_tooltip shows the preview only when the hover changes, so a rebuild under a
        // resting pointer has to show it again here for the new button.
        if (hovered_button_ == data.get())
            show_time_units_preview(*course);
        look.design = path_ + "/button" + (look.complete ? "_complete" : started ? "_in_progress" : open ? "" : "_deny");
        look.in_progress_text = "root/skill_courses/@in_progress";
        // A separate button name is preferred when the skin has one for this course; otherwise the
        // name also used in the tooltip title is shown.
        const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
        look.label = skin && skin->text_exists("root/skill_courses_button_names", course->name)
                         ? screen_text("root/skill_courses_button_names/@" + course->name)
                         : screen_text("root/skill_courses_names/@" + course->name);
        look.label_node = "/course_name";
        look.icon = "gui/icons/skill_courses/" + group_ + "/" + course->name;
        // The course's own icon is probed through its "_normal" image. Failing that, the icon of
        // the first entry in improved_skills is used, so courses that improve the same first skill
        // can share a picture.
        if (!image(look.icon + "_normal"))
            look.icon = "gui/icons/skill_courses/" +
                        (course->improved_skills.empty() ? std::string() : course->improved_skills.begin()->first);
        add_lesson_spots(*data->button, look);
        // The callback outlives this loop pass, so it holds copies of the name and of the
        // condition result. That result stays as it was at this rebuild; a change in conditions
        // reaches the click only after the buttons are built again.
        const std::string name = course->name;
        data->button->set_callback([this, name, available] { on_course_button(name, available); });
        place_in_grid(grid, data);
    }
    end_rebuild(grid);
}

// Searches from the back, so the most recently added button wins if two carry the same name. The
// result is owned by buttons_ and should not be kept across a rebuild; null means no button has
// that name.
SkillCoursesButtonsControl::ButtonData* SkillCoursesButtonsControl::find_button(const std::string& name)
{
    for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it)
        if ((*it)->name == name)
            return it->get();
    return nullptr;
}

// Failed conditions lead to the dialog even for a course already started. Otherwise the course is
// looked up again by name, because only the name was kept in the callback, and a course or hero
// that is gone ends the call quietly. Money is not compared here.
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
    Lesson lesson;
    lesson.place = group_;
    lesson.time = course->time;
    lesson.learn_units = course->learn_units;
    // This is the catalogue price, not the discounted one computed for the button's look.
    lesson.price = course->price;
    lesson.skill = course->used_skill;
    // One call fills two fields: the return value says whether progress exists, and lesson.units
    // receives the amount.
    lesson.has_entry = courses->get_learn_progress(group_, name, lesson.units);
    lesson.texts = "skill_course";
    lesson.sounds = "skill_course";
    // Indexing creates the group and course entries when they are absent, so the first stored
    // lesson is what makes get_learn_progress report the course as started.
    lesson.store_units = [courses, this, name](float units) { courses->learn_progress[group_][name] = units; };
    // The button is searched for when the callback runs instead of being captured, as a rebuild
    // replaces the ButtonData objects. Position plus size gives the corners: a 60 by 20 button at
    // (100, 40) sends 100, 40, 160, 60. With no such button, nothing is dispatched.
    lesson.paid = [this, name](logic::ActionDispatcher& dispatcher) {
        if (ButtonData* data = find_button(name)) {
            const orvel::math::Point2<int> at = data->button->absolute_position();
            const orvel::math::Dimensions2<int> size = data->button->dimensions();
            dispatcher.dispatch(make_skill_course_enrolled_action(
                group_, name, orvel::math::Box2<int>(at.x, at.y, at.x + size.width, at.y + size.height)));
        }
    };
    // The skills are raised before the action goes out, so listeners already see the new values.
    // The raise does not depend on the dispatcher; without one, only the announcement is dropped.
    lesson.completed = [this, hero, course, name](logic::ActionDispatcher* dispatcher) {
        for (const auto& [skill, effect] : course->improved_skills)
            hero->change_param(skill, effect.value, effect.max_value);
        if (dispatcher)
            dispatcher->dispatch(make_skill_course_learned_action(group_, name));
    };
    give_lesson(lesson);
}

// Offers a walk for the first unmet requirement that can be acted on. Met ones, other requirement
// types and those whose building is not open are passed over, and if none remains the general
// refusal is shown. The caller must have checked scene_, which is dereferenced here.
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
            if (!building_open(requirement.group))
                continue;
            orvel::TextParams params;
            params.set_text(L"%item_name%", screen_text("root/goods_names/@" + requirement.name));
            text = screen_text("root/not_enough_dialog/@skill_course_need_item", params);
        } else if (requirement.type == requirement_skill_course_learned) {
            if (!building_open(requirement.group))
                continue;
            // The two flags choose the text by suffix: another course of this same group with a
            // value of 1 gives "_here_any", while one of another group with a different value gets
            // no suffix. When the course is taught here there is nowhere to walk, so the buttons
            // become a single "ok".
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
        offer_walk(buttons, text, requirement.group);
        return;
    }
    show_message(screen_text("root/common/@cant_learn_now"));
}

void SkillCoursesButtonsControl::show_time_units_preview(const SkillCoursesSceneObject::SkillCourseDataProp& course)
{
    HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    InterfaceSceneObject* hud = scene_ ? scene_->interface.get() : nullptr;
    SkillCoursesSceneObject* courses = scene_ ? scene_->skill_courses.get() : nullptr;
    if (!hero || !hud || !courses)
        return;
    // What the hero would have left after one lesson: 50 units less a time of 20 previews 30.
    // Exactly 0 is still shown, while a negative rest, failed conditions or a finished course
    // shows nothing, as no lesson would follow.
    const float rest = hero->params.time_units - course.time;
    if (rest < 0 || !courses->conditions_met(group_, course.name))
        return;
    float units = 0;
    if (courses->get_learn_progress(group_, course.name, units) && course.learn_units <= units)
        return;
    hud->show_stat_preview("time_units", std::min(rest, hero->param_max("time_units")));
}

// Rebuilds the tooltip only when the hovered button changes. An unchanged hover returns true at
// once, and any other outcome of move_hover returns false. After a change the answer is true even
// if there is no button or course to describe.
bool SkillCoursesButtonsControl::update_tooltip(const orvel::math::Point2<int>& point)
{
    const Hover hover = move_hover(point);
    if (hover != Hover::changed)
        return hover == Hover::same;
    const ButtonData* data = hovered_button_;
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
        // Places one improvement line, moving down by step before each line but the first. A skill
        // that raises both value and maximum takes two lines, so with a step of 20 that skill and
        // a plain one land at 0, 20 and 40. Afterwards y is the offset of the last line, which is
        // what add_requirement_rows receives.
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
