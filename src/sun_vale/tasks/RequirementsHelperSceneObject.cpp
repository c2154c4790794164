/*
 * Evaluates the condition nodes under a requirements path against the current scene and works out
 * where in the town a requirement can be met. make_requirements turns each known condition into a
 * record with its text and a met flag, and all_met reads only those flags. The object also holds
 * one target, given either as explicit names (set_target) or as a requirement
 * (set_requirement_target). The target getters prefer the explicit names and otherwise derive a
 * building, group, screen or course from the requirement through the two free functions at the end
 * and find_course_for_skill. After clear_target they return empty strings until a target is set
 * again.
 */
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include "game/logic/ActionLanguage.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/ExceptionHook.h"
#include "orvel/Object.h"
#include "orvel/OStream.h"
#include "orvel/IStream.h"
#include "orvel/Profiler.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/scene/MaterialSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/tasks/RequirementsStrings.h"
#include "sun_vale/tasks/TaskLookups.h"
#include "sun_vale/tasks/TaskTexts.h"

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

// Nothing below refers to this object; it is there for what its constructor does at static
// initialisation. The string spells the full class name by hand, so a rename or a namespace move
// must change it too.
const logic::GameClassRegistration<RequirementsHelperSceneObject, 2>
    requirements_helper_scene_object_registration(
        "class orvel::kiln_game::sun_vale::RequirementsHelperSceneObject");

// The condition names of a requirements node.
std::vector<std::string> condition_names(const std::string& path, const std::string& manager)
{
    orvel::kiln::KilnPropertyHolder node(path, manager);
    return split_names(node.value("conditions", std::string()));
}

// A list placeholder: the names' texts joined when there are several, else
// the text of the parameter as written.
std::wstring list_placeholder(const std::string& prefix, const std::string& written,
                              const std::vector<std::string>& names)
{
    // The single-name branch uses the parameter as written instead of names[0], so it also works
    // for an empty list, where names[0] would not exist.
    if (names.size() > 1)
        return joined_texts(prefix, names);
    return task_text(prefix + written);
}

// Counting by a test of each name: "any" passes at the first hit, else all
// must pass; an empty list never passes.
template <class Test> bool list_passes(const std::vector<std::string>& names, bool any_mode, Test&& test)
{
    // Without this test an empty list would pass in "all" mode, because 0 found equals a size of
    // 0.
    if (names.empty())
        return false;
    std::size_t found = 0;
    for (const std::string& name : names) {
        if (!test(name))
            continue;
        if (any_mode)
            return true;
        ++found;
    }
    // In "any" mode this point is reached only with found at 0, so the result is false. In "all"
    // mode, two hits among three names give 2 == 3, also false.
    return found == names.size();
}

// A scene without a job catalogue, or a job the catalogue does not know, counts as not expert. The
// limit is inclusive: with times_to_expert at 10, an experience of 10 is enough.
bool is_job_expert(const Scene& scene, const std::string& job)
{
    const JobCatalogue* jobs = find_jobs(scene);
    if (!jobs)
        return false;
    const std::optional<JobRecord> record = jobs->find_job(job);
    return record && jobs->experience(job) >= record->times_to_expert;
}

bool course_learned(const Scene& scene, const std::string& group, const std::string& course)
{
    const CourseCatalogue* courses = find_skill_courses(scene);
    if (!courses)
        return false;
    // No recorded value differs from a recorded 0 here: a course needing 0 units counts as learned
    // with a recorded 0, but not with none.
    const std::optional<float> units = courses->skill_bonus(group, course);
    if (!units)
        return false;
    const std::optional<CourseRecord> record = courses->find_item(group, course);
    return record && record->learn_units <= *units;
}

// The list types: item_exist, furniture_exist, skill_course_learned.
void fill_list_requirement(RequirementData& record, const Scene& scene, orvel::kiln::KilnPropertyHolder& node,
                           const char* name_key, const char* texts_prefix)
{
    // The caller must have set record.type already, since it selects the test, the catalogue and
    // the text path below.
    record.group = node.value("group_name", std::string());
    record.name = node.value(name_key, std::string());
    // Only the exact word "any" selects that mode; a missing or different "param" means that all
    // names must pass.
    const bool any_mode = node.value("param", std::string("all")) == "any";
    record.value = any_mode ? 1.0f : 0.0f;
    const std::vector<std::string> names = split_names(record.name);
    if (record.type == requirement_skill_course_learned) {
        record.allowed = list_passes(names, any_mode, [&](const std::string& name) {
            return course_learned(scene, record.group, name);
        });
    } else {
        // The catalogue is looked up once for all names. If it is null, each test fails and the
        // requirement is unmet in both modes.
        const ItemCatalogue* catalogue =
            record.type == requirement_item_exist ? find_goods(scene) : find_furnitures(scene);
        record.allowed = list_passes(names, any_mode, [&](const std::string& name) {
            return catalogue && catalogue->is_bought(record.group, name);
        });
    }
    orvel::TextParams params;
    // The property key doubles as the placeholder: "item_name" is filled into %item_name% of the
    // text. Widening it character by character is enough because the keys passed in are plain
    // ASCII.
    const std::string placeholder = std::string("%") + name_key + "%";
    params.set_text(std::wstring(placeholder.begin(), placeholder.end()),
                    list_placeholder(texts_prefix, record.name, names));
    // The path depends on the type and the mode but not on whether the requirement is met, unlike
    // enough_skill, which has a separate "not_" text.
    std::string path = "root/requirements/@" + name_of(record.type);
    if (any_mode)
        path += "_any";
    record.text = task_formatted_text(path, params);
}

} // namespace

// The target record is allocated once here, and the target methods dereference it without a null
// check, so target_ must never be reset.
RequirementsHelperSceneObject::RequirementsHelperSceneObject() : target_(std::make_unique<TargetData>()) {}

RequirementsHelperSceneObject::~RequirementsHelperSceneObject() = default;

void RequirementsHelperSceneObject::write(orvel::io::OStream& stream) const
{
    // The version comes before the base block, and read must consume them in the same order. The
    // target is not stored.
    stream.write_raw32(version);
    SceneObject::write(stream);
}

void RequirementsHelperSceneObject::read(orvel::io::IStream& stream)
{
    orvel::io::read_version(stream, "IO", version);
    // Only the base state is restored; target_ keeps whatever it held before the read.
    SceneObject::read(stream);
}

void RequirementsHelperSceneObject::make_requirements(std::vector<RequirementData>& out, const Scene& scene,
                                                      const std::string& path)
{
    // The old contents go first, so a path without conditions leaves an empty vector. The records
    // are a snapshot of the scene and must be rebuilt after a purchase or a change of skill.
    out.clear();
    const std::string manager = scene.name();
    for (const std::string& condition : condition_names(path, manager)) {
        // The type is derived from the condition's name, while the node is opened under the full
        // name.
        const std::string type = action_kind(condition);
        orvel::kiln::KilnPropertyHolder node(path + "/" + condition, manager);
        RequirementData record;
        if (type == "enough_skill") {
            record.type = requirement_enough_skill;
            record.name = node.value("skill_name", std::string());
            record.value = node.float_value("value", 0.0f);
            // Without a hero the skill counts as 0, so a requirement of 0 still passes and a
            // higher one fails.
            const TaskHero* hero = find_task_hero(scene);
            const float current = hero ? hero->skill(record.name) : 0.0f;
            record.allowed = current >= record.value;
            orvel::TextParams params;
            params.set_text(L"%skill_name%", task_text("root/skill_names/@" + record.name));
            params.set_float(L"%value%", record.value);
            params.set_float(L"%cur_value%", current);
            // A required 20 with a current 15 gives "root/requirements/@not_enough_skill"; a
            // current 20 passes and gives the path without "not_".
            record.text = task_formatted_text(
                (record.allowed ? "root/requirements/@" : "root/requirements/@not_") + type, params);
        } else if (type == "item_exist") {
            record.type = requirement_item_exist;
            fill_list_requirement(record, scene, node, "item_name", "root/goods_names/@");
        } else if (type == "furniture_exist") {
            record.type = requirement_furniture_exist;
            fill_list_requirement(record, scene, node, "furniture_name", "root/furniture_names/@");
        } else if (type == "skill_course_learned") {
            record.type = requirement_skill_course_learned;
            fill_list_requirement(record, scene, node, "skill_course_name", "root/skill_courses_names/@");
        } else if (type == "job_expert") {
            record.type = requirement_job_expert;
            record.name = node.value("job_name", std::string());
            record.allowed = is_job_expert(scene, record.name);
            orvel::TextParams params;
            params.set_text(L"%job_name%", task_text("root/job_names/@" + record.name));
            record.text = task_formatted_text("root/requirements/@job_expert", params);
        } else if (type == "job_expert_any") {
            record.type = requirement_job_expert_any;
            record.name = node.value("job_names", std::string());
            const std::vector<std::string> jobs = split_names(record.name);
            // any_of over an empty list is false, so a condition that lists no jobs is unmet.
            record.allowed = std::any_of(jobs.begin(), jobs.end(),
                                         [&](const std::string& job) { return is_job_expert(scene, job); });
            orvel::TextParams params;
            params.set_text(L"%job_names%", joined_texts("root/job_names/@", jobs));
            record.text = task_formatted_text("root/requirements/@job_expert_any", params);
        } else {
            // An unrecognised condition adds no record, so it neither shows up in the list nor
            // affects all_met.
            continue;
        }
        out.push_back(record);
    }
}

// An empty list counts as met, so an item without conditions is open to the player. The stored
// flags are read as they are; nothing is evaluated again.
bool RequirementsHelperSceneObject::all_met(const std::vector<RequirementData>& requirements)
{
    return std::all_of(requirements.begin(), requirements.end(),
                       [](const RequirementData& requirement) { return requirement.allowed; });
}

// Tells whether the conditions mention the item, not whether it is owned. A name inside a list
// counts in either mode, since "param" is not read.
bool RequirementsHelperSceneObject::require_item_exist(const std::string& path, const std::string& item,
                                                       const Scene& scene, const std::string& group)
{
    orvel::ProfileScope profile("require_item_exist");
    const std::string manager = scene.name();
    for (const std::string& condition : condition_names(path, manager)) {
        if (action_kind(condition) != "item_exist")
            continue;
        orvel::kiln::KilnPropertyHolder node(path + "/" + condition, manager);
        // A condition without a group matches only an empty group argument.
        if (node.value("group_name", std::string()) != group)
            continue;
        const std::vector<std::string> names = split_names(node.value("item_name", std::string()));
        if (std::find(names.begin(), names.end(), item) != names.end())
            return true;
    }
    return false;
}

// Looks only at job_expert conditions and compares the whole name exactly; jobs listed in a
// job_expert_any condition are not considered.
bool RequirementsHelperSceneObject::require_job_expert(const Scene& scene, const std::string& path,
                                                       const std::string& job)
{
    orvel::ProfileScope profile("require_job_expert");
    const std::string manager = scene.name();
    for (const std::string& condition : condition_names(path, manager)) {
        if (action_kind(condition) != "job_expert")
            continue;
        orvel::kiln::KilnPropertyHolder node(path + "/" + condition, manager);
        if (node.value("job_name", std::string()) == job)
            return true;
    }
    return false;
}

// Suggests the cheapest unfinished course in the building that trains the skill. Groups are tried
// in the order the building lists them and the first with a candidate wins, even if a later group
// has a cheaper course. An empty result means there is nothing to suggest.
CourseSuggestion RequirementsHelperSceneObject::find_course_for_skill(const std::string& building,
                                                                      const Scene& scene,
                                                                      const std::string& skill)
{
    // get_building_by_requirement returns an empty name for skills it does not map, so those end
    // here.
    if (building.empty())
        return {};
    // The building must be present in this scene. The entries are weak references, and expired
    // ones are skipped.
    const auto found = std::find_if(scene.materials.begin(), scene.materials.end(), [&](const auto& weak) {
        const boost::shared_ptr<MaterialSceneObject> material = weak.lock();
        return material && material->name() == building;
    });
    if (found == scene.materials.end())
        return {};
    orvel::kiln::KilnPropertyHolder node(scene_object_path(scene.name(), building), scene.name());
    const std::vector<std::string> groups = split_names(node.value("screen_group", std::string()));
    const std::vector<std::string> screens = split_names(node.value("screen_name", std::string()));
    const CourseCatalogue* courses = find_skill_courses(scene);
    if (!courses)
        return {};
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const std::string& group = groups[i];
        const auto listed = scene.scroll_items.find(group);
        std::vector<CourseRecord> candidates;
        const std::size_t count = courses->group_item_count(group);
        for (std::size_t index = 0; index < count; ++index) {
            CourseRecord course = courses->item_at(group, index);
            // A course without a recorded value counts as 0 units learned, so one that needs 5
            // units is still a candidate until 5 are reached.
            const float learned = courses->skill_bonus(group, course.name).value_or(0.0f);
            if (!(course.learn_units > learned))
                continue;
            // Courses listed in scroll_items for the group are left out, unless
            // scroll_items_forced is set. A group with no entry there filters nothing out.
            if (!scene.scroll_items_forced && listed != scene.scroll_items.end() &&
                listed->second.count(course.name))
                continue;
            if (!course.skills.count(skill))
                continue;
            candidates.push_back(std::move(course));
        }
        if (candidates.empty())
            continue;
        // The stable sort keeps catalogue order among equal prices: with prices 30, 10, 10 the
        // second course is chosen.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const CourseRecord& a, const CourseRecord& b) { return a.price < b.price; });
        // A group without a screen name of its own gets an empty screen.
        return {group, i < screens.size() ? screens[i] : std::string(), candidates.front().name};
    }
    return {};
}

// The stored requirement is left in place. An empty building, screen or group passed here makes
// its getter fall back to that requirement; an empty item does so only when the building is empty
// too.
void RequirementsHelperSceneObject::set_target(const std::string& building, const std::string& screen,
                                               const std::string& group, const std::string& item)
{
    target_->building = building;
    target_->screen = screen;
    target_->group = group;
    target_->item = item;
    target_->active = true;
}

void RequirementsHelperSceneObject::set_target(const std::string& building, const std::string& screen,
                                               const std::string& group, const std::string& sub_group,
                                               const std::string& item)
{
    set_target(building, screen, group, item);
    target_->sub_group = sub_group;
}

void RequirementsHelperSceneObject::set_requirement_target(const RequirementData& requirement)
{
    // The requirement is copied, so the caller's record need not outlive the call. The explicit
    // names are then cleared, because any left over would win over it in the getters.
    target_->requirement = requirement;
    target_->active = true;
    target_->screen.clear();
    target_->building.clear();
    target_->group.clear();
    target_->sub_group.clear();
    target_->item.clear();
}

// The requirement itself stays stored but unused while inactive. The screen has to be cleared as
// well as the flag, because target_screen tests that string before it looks at active.
void RequirementsHelperSceneObject::clear_target()
{
    target_->active = false;
    target_->screen.clear();
    target_->building.clear();
    target_->group.clear();
    target_->sub_group.clear();
    target_->item.clear();
}

std::string RequirementsHelperSceneObject::requirement_name() const
{
    const TargetData& target = *target_;
    if (!target.active)
        return {};
    if (!target.item.empty())
        return target.item;
    // A building given without an item points at the place as a whole, so there is no name to
    // report.
    if (!target.building.empty())
        return {};
    // Only enough_skill uses this building, but the call runs for each type, so an unknown type
    // raises its error here before the switch is reached.
    const std::string building = get_building_by_requirement(target.requirement);
    switch (target.requirement.type) {
    // A skill cannot be bought directly, so the answer is a course that trains it: "charm" leads
    // to "cathedral" and then to the cheapest suitable course there.
    case requirement_enough_skill: {
        const auto* town = dynamic_cast<const Scene*>(scene());
        return town ? find_course_for_skill(building, *town, target.requirement.name).course : std::string();
    }
    // For a list requirement this is the whole list as written, not a single name.
    case requirement_item_exist:
    case requirement_skill_course_learned:
    case requirement_spell_learned:
        return target.requirement.name;
    // This type names a building and has no item, so asking for one is treated as an error instead
    // of giving an empty string.
    case requirement_building_disabled:
        orvel::throw_runtime_error(
            orvel::SourceLocation{
                __FILE__, __LINE__,
                "orvel::kiln_game::sun_vale::RequirementsHelperSceneObject::requirement_name"},
            "");
    default:
        return {};
    }
}

std::string RequirementsHelperSceneObject::target_building() const
{
    if (!target_->active)
        return {};
    if (!target_->building.empty())
        return target_->building;
    return get_building_by_requirement(target_->requirement);
}

std::string RequirementsHelperSceneObject::target_group() const
{
    const TargetData& target = *target_;
    if (!target.active)
        return {};
    if (!target.group.empty())
        return target.group;
    if (!target.requirement.group.empty())
        return target.requirement.group;
    // make_requirements leaves the group of a skill requirement empty, so it is taken from the
    // suggested course. The search runs again at each call and follows the current scene.
    if (target.requirement.type == requirement_enough_skill) {
        const auto* town = dynamic_cast<const Scene*>(scene());
        if (town)
            return find_course_for_skill(get_building_by_requirement(target.requirement), *town,
                                         target.requirement.name)
                .group;
    }
    return {};
}

std::string RequirementsHelperSceneObject::target_screen() const
{
    if (!target_->screen.empty())
        return target_->screen;
    if (!target_->active)
        return {};
    // The course search needs a Scene; if the owning scene is of another type, the cast gives null
    // and the screen stays empty.
    const auto* town = dynamic_cast<const Scene*>(scene());
    if (!town)
        return {};
    return get_building_tab_by_requirement(target_->requirement, *town);
}

// A fixed mapping from requirement to building name. An empty result means that no building is
// known for it, which callers must expect; a type value outside the enum raises an error.
std::string get_building_by_requirement(const RequirementData& requirement)
{
    switch (requirement.type) {
    case requirement_enough_skill:
        if (requirement.name == "intellect" || requirement.name == "charm" ||
            requirement.name == "magic_strength")
            return "cathedral";
        if (requirement.name == "health" || requirement.name == "discipline")
            return "castle";
        return {};
    case requirement_item_exist:
        return "mansion";
    case requirement_furniture_exist:
        return {};
    case requirement_skill_course_learned:
        // Two groups share one building: "academy" courses are also found in "cathedral", and only
        // the tab tells them apart.
        if (requirement.group == "cathedral" || requirement.group == "academy")
            return "cathedral";
        if (requirement.group == "castle")
            return "castle";
        return {};
    case requirement_job_expert:
    case requirement_job_expert_any:
        return "cityhall";
    case requirement_spell_learned:
        return "castle";
    case requirement_building_disabled:
        return requirement.name;
    default:
        orvel::throw_runtime_error(
            orvel::SourceLocation{__FILE__, __LINE__,
                                  "orvel::kiln_game::sun_vale::get_building_by_requirement"},
            "");
    }
}

std::string get_building_tab_by_requirement(const RequirementData& requirement, const Scene& scene)
{
    switch (requirement.type) {
    // Runs the same search as target_group, so the screen and the group belong to the same course
    // as long as the scene does not change between the calls.
    case requirement_enough_skill:
        return RequirementsHelperSceneObject::find_course_for_skill(get_building_by_requirement(requirement),
                                                                    scene, requirement.name)
            .screen;
    case requirement_item_exist:
        return requirement.group == "mansion" ? "goods" : std::string();
    case requirement_furniture_exist:
        return {};
    case requirement_skill_course_learned:
        if (requirement.group == "cathedral" || requirement.group == "castle")
            return "skill_courses";
        if (requirement.group == "academy")
            return "skill_courses1";
        return "spells";
    case requirement_job_expert:
    case requirement_job_expert_any:
        return {};
    case requirement_spell_learned:
        return "spells";
    // This also catches building_disabled, which has a building but no tab, so callers must not
    // ask for the tab of such a requirement.
    default:
        orvel::throw_runtime_error(
            orvel::SourceLocation{__FILE__, __LINE__,
                                  "orvel::kiln_game::sun_vale::get_building_tab_by_requirement"},
            "");
    }
}

} // namespace orvel::kiln_game::sun_vale
