#pragma once
// The skill-course catalogue of a scene: the courses of the town's schools,
// read from "root/scenes/<scene>/skill_courses" (groups with their
// "skill_courses" lists, each course with its improved skills), the
// learning progress per course, the courses "enable_skill_course" switched
// on although their record is not enabled, and the course last selected per
// shop tab.
//
// Saved (block version 2; a newer block throws): learn_progress, from 1
// enabled_items, from 2 selected_items.
#include "sun_vale/catalogues/CatalogueBinding.h"
#include "sun_vale/catalogues/CatalogueIo.h"
#include "sun_vale/scene/SceneObject.h"

#include <list>

namespace orvel::kiln_game::logic {
struct BaseAction;
class PacketActionRegistrator;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::sun_vale {

class SkillCoursesSceneObject : public SceneObject
{
public:
    static constexpr std::int32_t io_version = 2;

    // A lesson's change of a hero skill and of its maximum.
    using SkillEffect = SkillPair;

    struct SkillCourseDataProp
    {
        std::string name;
        float price = 100.0f;
        float time = 5.0f;
        float learn_units = 100.0f;
        std::string used_skill = "intellect";
        bool enabled = true;
        float mana_bonus = 0.0f;
        float morale_bonus = 0.0f;
        // Defaults: value 10, max_value 0.
        std::map<std::string, SkillEffect> improved_skills;
        HolderPtr holder;
        HolderPtr improved_skills_holder;
        std::list<HolderPtr> skill_holders;
    };
    using GroupData = CatalogueGroup<SkillCourseDataProp>;
    using CoursePtr = boost::shared_ptr<SkillCourseDataProp>;

    ~SkillCoursesSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    CoursePtr find_item(const std::string& group, const std::string& course) const
    {
        return catalogue_.find_item(group, course);
    }
    unsigned group_item_count(const std::string& group) const { return catalogue_.group_item_count(group); }
    CoursePtr item_at(const std::string& group, unsigned index) const
    {
        return catalogue_.item_at(group, index);
    }
    std::string selected_item(const std::string& group) const;
    const std::vector<std::string>& group_names() const { return catalogue_.group_names; }
    const std::map<std::string, boost::shared_ptr<GroupData>>& groups() const { return catalogue_.groups; }

    bool conditions_met(const std::string& group, const std::string& course) const;
    // The member learn_progress holds the units; this reads one entry.
    bool get_learn_progress(const std::string& group, const std::string& course, float& out) const;
    bool is_learned(const std::string& group, const std::string& course) const;
    void set_enabled(const std::string& group, const std::string& course, bool enable);

    // Whether at least `needed` of the named courses of the group are learned
    // (0: all of them); false for an empty list.
    static bool learned_count_reached(const SkillCoursesSceneObject& catalogue, const std::string& group,
                                      const std::vector<std::string>& names, unsigned needed);

    void handle_action(const logic::BaseAction& action);

    FloatTable learn_progress;
    StringSetMap enabled_items;
    // The courses that map characters ask for, by group; not saved (each
    // character keeps its own request).
    StringSetMap requested_items;
    float slowdown_threshold = 0.0f;
    float disable_threshold = 0.0f;
    float slowdown_k = 0.0f;
    float morale_bonus = 0.0f;
    std::map<std::string, std::string> selected_items;

private:
    CatalogueGroups<SkillCourseDataProp> catalogue_;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator_;
};

} // namespace orvel::kiln_game::sun_vale
