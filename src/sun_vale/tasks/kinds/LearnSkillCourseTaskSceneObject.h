#pragma once
// The task "learn_skill_course": finish the course "course_name", one of
// several (a ";" list), or any course of "course_group" (or any course at
// all). Completed by "skill_course_learned" whether or not the task is
// active, or at activation when one of the named courses is finished
// already. Points at the course group's building.
//
// Stored block: int32 version 0 (read and not examined), the base block.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class LearnSkillCourseTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;
    ~LearnSkillCourseTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    std::wstring text() const override;
    std::wstring short_text() const override;
    std::string target_building() const override { return course_group_; }

    void on_course_learned(const logic::BaseAction& action);

    // What the task helper points the hero to.
    const std::string& course_group() const { return course_group_; }
    const std::string& course_name() const { return course_name_; }

private:
    std::wstring course_text(bool short_form) const;

    std::string course_group_;
    std::string course_name_;
    boost::shared_ptr<logic::PacketActionRegistrator> kind_registrator_;
};

} // namespace orvel::kiln_game::sun_vale
