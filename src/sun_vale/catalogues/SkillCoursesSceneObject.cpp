/*
 * Holds a scene's skill courses and the player's state on them. Activation opens the catalogue,
 * whose listener binds each course record, then ties the scene-wide settings and registers for the
 * custom action that switches a course on or off. The state lives in tables keyed by group and
 * course, apart from the records, so a rebuild of the catalogue does not touch it. Only these
 * tables are saved.
 */
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"

#include "game/core/BaseScene.h"
#include "game/core/LogicActions.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "sun_vale/catalogues/CatalogueState.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<SkillCoursesSceneObject, 2>
    skill_courses_scene_object_registration("class orvel::kiln_game::sun_vale::SkillCoursesSceneObject");

using CourseData = SkillCoursesSceneObject::SkillCourseDataProp;

// Binds one course, whose holder must already exist. The improved skills sit in a child holder
// with a list of their own.
void bind_course(const SkillCoursesSceneObject::CoursePtr& record,
                 const SkillCoursesSceneObject::GroupData& /*group*/)
{
    orvel::kiln::KilnPropertyHolder& holder = *record->holder;
    bind_float(holder, "price", record->price);
    bind_float(holder, "time", record->time);
    bind_float(holder, "learn_units", record->learn_units);
    bind_string(holder, "used_skill", record->used_skill);
    bind_bool(holder, "enabled", record->enabled);
    bind_float(holder, "mana_bonus", record->mana_bonus);
    bind_float(holder, "morale_bonus", record->morale_bonus);
    // Stored in the record before listening, because the callback reads the holder from the course
    // it is given.
    record->improved_skills_holder = make_child_holder(holder, "improved_skills");
    listen_record_list(*record->improved_skills_holder, "skills", record,
                       [](CourseData& course, const std::string& text) {
                           // Runs on the list's text and fills both the skill values and their
                           // holders, so the two are kept in step by this one call.
                           bind_listed_pairs(text, holder_path(*course.improved_skills_holder),
                                             course.improved_skills_holder->manager_id(), 10.0f, 0.0f,
                                             course.improved_skills, course.skill_holders);
                       });
    offer_skills_picker(holder, "used_skill", false, false);
    offer_skills_picker(*record->improved_skills_holder, "skills", true, false);
}

} // namespace

SkillCoursesSceneObject::~SkillCoursesSceneObject() = default;

void SkillCoursesSceneObject::activate()
{
    SceneObject::activate();
    const std::string scene_name = scene() ? scene()->name() : std::string();
    // Has to come before the listening and the binding below, which both work on the holder that
    // this call opens.
    catalogue_.open(skill_courses_path(scene_name), scene_name);
    catalogue_.listen_groups("skill_courses", &bind_course);
    orvel::kiln::KilnPropertyHolder& holder = *catalogue_.holder;
    // Set again on each activation, so that values left from an earlier one do not serve as the
    // starting point for the bindings.
    slowdown_threshold = 0.5f;
    disable_threshold = 0.2f;
    slowdown_k = 0.8f;
    morale_bonus = 0.0f;
    bind_float(holder, "slowdown_threshold", slowdown_threshold);
    bind_float(holder, "disable_threshold", disable_threshold);
    bind_float(holder, "slowdown_k", slowdown_k);
    bind_float(holder, "morale_bonus", morale_bonus);
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this)) {
        registrator_ = boost::make_shared<logic::PacketActionRegistrator>(*dispatcher);
        registrator_->register_action(logic::custom_action_action,
                                      [this](const logic::BaseAction& action) { handle_action(action); });
    }
}

// Gives up the action registration before closing the catalogue. Progress, enabled and selected
// items are left as they are, so they are still there at the next activation.
void SkillCoursesSceneObject::deactivate()
{
    SceneObject::deactivate();
    registrator_.reset();
    catalogue_.close();
}

// Handles one kind of custom action, told apart by the name of its properties. The id is checked
// first because the cast below relies on it.
void SkillCoursesSceneObject::handle_action(const logic::BaseAction& action)
{
    if (action.id != logic::custom_action_action)
        return;
    const NamedProperties& record = static_cast<const CustomAction&>(action).properties;
    if (record.name != "enable_skill_course")
        return;
    std::string group;
    std::string course;
    bool enable = false;
    // All three values are required; if one is missing the action has no effect, so enable's
    // starting value is never applied by itself.
    if (record.get_value("group_name", group) && record.get_value("name", course) &&
        record.get_value("enable", enable))
        set_enabled(group, course, enable);
}

// Uses find and not the index operator, so asking about an unknown group adds no entry that would
// later be saved.
std::string SkillCoursesSceneObject::selected_item(const std::string& group) const
{
    const auto found = selected_items.find(group);
    return found == selected_items.end() ? std::string() : found->second;
}

bool SkillCoursesSceneObject::conditions_met(const std::string& group, const std::string& course) const
{
    const std::string scene_name = scene() ? scene()->name() : std::string();
    // Before the catalogue is open the scene's name stands in for the manager id; it is the same
    // name activate passes to open.
    const std::string manager = catalogue_.holder ? catalogue_.holder->manager_id() : scene_name;
    return node_conditions_met(scene(), skill_course_requirements_path(scene_name, group, course), manager);
}

bool SkillCoursesSceneObject::get_learn_progress(const std::string& group, const std::string& course,
                                                 float& out) const
{
    return progress_of(learn_progress, group, course, out);
}

// The needed units come from the record, so a course no longer in the catalogue counts as not
// learned even if progress is stored for it.
bool SkillCoursesSceneObject::is_learned(const std::string& group, const std::string& course) const
{
    const CoursePtr record = find_item(group, course);
    return record && progress_reached(learn_progress, group, course, record->learn_units);
}

void SkillCoursesSceneObject::set_enabled(const std::string& group, const std::string& course, bool enable)
{
    // The namespace is needed: inside the class the plain name finds this member, which takes no
    // table. The choice goes into enabled_items and leaves the record's own enabled field
    // unchanged.
    sun_vale::set_enabled(enabled_items, group, course, enable);
}

// Tells whether at least needed of the named courses are learned, where 0 means all of them: three
// names with needed 0 require three. With a, b, c, needed 2 and a and c learned, the count reaches
// 2 at c. An empty list gives false, and so does a needed above the number of names.
bool SkillCoursesSceneObject::learned_count_reached(const SkillCoursesSceneObject& catalogue,
                                                    const std::string& group,
                                                    const std::vector<std::string>& names, unsigned needed)
{
    if (needed == 0)
        needed = static_cast<unsigned>(names.size());
    unsigned count = 0;
    for (const std::string& name : names) {
        if (catalogue.is_learned(group, name))
            ++count;
        if (count >= needed && count > 0)
            return true;
    }
    return false;
}

void SkillCoursesSceneObject::write(orvel::io::OStream& stream) const
{
    write_catalogue_header(stream, io_version);
    write_float_table(stream, learn_progress);
    write_set_map(stream, enabled_items);
    write_name_map(stream, selected_items);
}

// Takes the tables in the order write puts them. Version 0 holds the progress only, version 1 adds
// the enabled items and version 2 the selected ones. For an older block the later tables keep what
// they held before the call. A new table belongs at the end, behind its own version check, or
// older saves would be read out of step.
void SkillCoursesSceneObject::read(orvel::io::IStream& stream)
{
    const std::int32_t version = read_catalogue_header(stream, io_version);
    read_float_table(stream, learn_progress);
    if (version >= 1)
        read_set_map(stream, enabled_items);
    if (version >= 2)
        read_name_map(stream, selected_items);
}

} // namespace orvel::kiln_game::sun_vale
