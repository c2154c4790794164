#pragma once
// The requirements helper: turns a catalogue item's "conditions" node into
// the list of requirements the screens show (each with its text and whether
// the hero meets it now), tells where a requirement can be met (building,
// screen, skill course), and keeps the scene's help target, the place the
// game leads the player to. The list and look-up operations need no helper
// object; the scene keeps one helper for the target.
//
// Stored block ("IO", version 0): the version, the scene object's block. A
// newer block throws IOVersionException before anything else is read. The
// target is not saved.
//
// Main thread only.
#include "sun_vale/scene/SceneObject.h"
#include "sun_vale/tasks/RequirementData.h"

#include <memory>
#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

class Scene;

// The course proposed to raise a skill: its group, the screen that shows
// the group and the course; all empty when there is none.
struct CourseSuggestion
{
    std::string group;
    std::string screen;
    std::string course;
};

class RequirementsHelperSceneObject : public SceneObject
{
public:
    static constexpr std::int32_t version = 0;

    struct TargetData
    {
        RequirementData requirement;
        bool active = false;
        std::string screen;
        std::string building;
        std::string group;
        std::string sub_group;
        std::string item;
    };

    RequirementsHelperSceneObject();
    ~RequirementsHelperSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;

    // One record per condition of a known type, in list order (the list is
    // emptied first); conditions of other types are skipped.
    static void make_requirements(std::vector<RequirementData>& out, const Scene& scene,
                                  const std::string& path);
    // Every record met; true for an empty list.
    static bool all_met(const std::vector<RequirementData>& requirements);
    // An item_exist condition of the group names the item.
    static bool require_item_exist(const std::string& path, const std::string& item, const Scene& scene,
                                   const std::string& group);
    // A job_expert condition names the job.
    static bool require_job_expert(const Scene& scene, const std::string& path, const std::string& job);
    // The cheapest unfinished course of the building's groups that raises
    // the skill, the first in catalogue order among equals.
    static CourseSuggestion find_course_for_skill(const std::string& building, const Scene& scene,
                                                  const std::string& skill);

    void set_target(const std::string& building, const std::string& screen, const std::string& group,
                    const std::string& item);
    void set_target(const std::string& building, const std::string& screen, const std::string& group,
                    const std::string& sub_group, const std::string& item);
    void set_requirement_target(const RequirementData& requirement);
    void clear_target();

    std::string requirement_name() const;
    std::string target_building() const;
    std::string target_group() const;
    std::string target_sub_group() const { return target_->sub_group; }
    std::string target_screen() const;

    const TargetData& target() const { return *target_; }

private:
    std::unique_ptr<TargetData> target_;
};

// The building where the requirement can be met; a runtime error for a type
// it does not cover.
std::string get_building_by_requirement(const RequirementData& requirement);
// The screen of that building; a runtime error for building_disabled and
// unknown types.
std::string get_building_tab_by_requirement(const RequirementData& requirement, const Scene& scene);

} // namespace orvel::kiln_game::sun_vale
