/*
 * Completes a task when a fitting course is learned, either by hearing the action for it or by
 * finding at activation that it was learned before. activate() must read the group and course
 * names first, since the catalogue check that follows uses them. The handler and the texts split
 * the same course string, so one name, a list and an empty string are all told apart from that
 * single field.
 */
#include "sun_vale/tasks/kinds/LearnSkillCourseTaskSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskLookups.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<LearnSkillCourseTaskSceneObject, 2>
    learn_skill_course_task_scene_object_registration(
        "class orvel::kiln_game::sun_vale::LearnSkillCourseTaskSceneObject");

const logic::ActionId skill_course_learned_action("skill_course_learned");

} // namespace

LearnSkillCourseTaskSceneObject::~LearnSkillCourseTaskSceneObject() = default;

void LearnSkillCourseTaskSceneObject::write(orvel::io::OStream& stream) const
{
    write_empty_kind_block(stream);
    BaseTaskSceneObject::write(stream);
}

void LearnSkillCourseTaskSceneObject::read(orvel::io::IStream& stream)
{
    read_empty_kind_block(stream);
    BaseTaskSceneObject::read(stream);
}

void LearnSkillCourseTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    using orvel::properties::make_value_updater;
    holder()->value("course_group", std::string(), make_value_updater(&course_group_));
    holder()->value("course_name", std::string(), make_value_updater(&course_name_));
    offer_picker("course_group", CataloguePicker::skill_course_groups);
    offer_picker("course_name", CataloguePicker::skill_courses);
    kind_registrator_ = make_registrator();
    // No registrator means no handler, and the catalogue check below still runs. The handler
    // captures a bare this, and deactivate() lets go of the registrator that was given it.
    if (kind_registrator_)
        kind_registrator_->register_action(
            skill_course_learned_action,
            [this](const logic::BaseAction& action) { on_course_learned(action); });
    const Scene* town = task_scene();
    // The look back needs both a group and a course name. A task for any course of a group
    // therefore ignores courses learned earlier and waits for a new action.
    if (is_complete() || !town || course_group_.empty() || course_name_.empty())
        return;
    const SkillCoursesSceneObject* courses = town->skill_courses.get();
    // The count of 1 makes one learned course out of the list enough.
    if (courses &&
        SkillCoursesSceneObject::learned_count_reached(*courses, course_group_, split_names(course_name_), 1))
        set_complete(true);
}

void LearnSkillCourseTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    kind_registrator_.reset();
}

void LearnSkillCourseTaskSceneObject::on_course_learned(const logic::BaseAction& action)
{
    // The id must be tested before the cast below, which is unchecked and relies on this action
    // being a NamePairAction.
    if (!(action.id == skill_course_learned_action) || is_complete())
        return;
    const auto& learned = static_cast<const NamePairAction&>(action);
    // An empty group accepts a course of whichever group.
    if (!course_group_.empty() && course_group_ != learned.group)
        return;
    // With "a;b" as the course string, learning "b" completes the task and "c" does not; an empty
    // string gives an empty set, which accepts any name.
    const std::set<std::string> names = split_name_set(course_name_);
    if (names.empty() || names.count(learned.name))
        set_complete(true);
}

// Builds both the long and the short text, which differ in the path and in the group name, set for
// the long form only. An empty course string takes the "_any" key, "a;b" takes "_one_of" with the
// names joined, and a single name takes the plain key.
std::wstring LearnSkillCourseTaskSceneObject::course_text(bool short_form) const
{
    const std::vector<std::string> names = split_names(course_name_);
    orvel::TextParams params;
    if (!short_form)
        params.set_text(L"%group_name%", task_text("root/skill_group_names/@" + course_group_));
    params.set_text(L"%course_name%", names.size() > 1
                                          ? joined_texts("root/skill_courses_names/@", names)
                                          : task_text("root/skill_courses_names/@" + course_name_));
    std::string path = short_form ? "root/tasks_short/@learn_skill_course" : "root/tasks/@learn_skill_course";
    if (course_name_.empty())
        path += "_any";
    else if (names.size() > 1)
        path += "_one_of";
    return task_formatted_text(path, params);
}

std::wstring LearnSkillCourseTaskSceneObject::text() const
{
    return course_text(false);
}

std::wstring LearnSkillCourseTaskSceneObject::short_text() const
{
    return course_text(true);
}

} // namespace orvel::kiln_game::sun_vale
