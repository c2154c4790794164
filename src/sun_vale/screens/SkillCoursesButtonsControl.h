#pragma once
// A school's panel: the skill courses of the school's catalogue group as
// buttons in a scrolled grid (complete, in progress, open or denied). A
// course is learned lesson by lesson: the first lesson costs the course's
// discounted price, every lesson costs its time and adds learning units
// scaled by the used skill and by morale, and the completing lesson raises
// the improved skills. A course that cannot give a lesson any more (learned,
// or with no units to learn) charges nothing. A course whose conditions fail
// offers to walk the hero where the first unmet requirement is met. The
// buttons are built in the first update and rebuilt after every lesson and
// every "job_maked", keeping the hovered and pressed courses by name.
// Main thread only.
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include "sun_vale/screens/panels/LessonGridControl.h"
#include "sun_vale/tasks/TaskActions.h"

#include <cstdint>
#include <string>

namespace orvel::kiln_game::sun_vale {

class Scene;

NamePairAction make_skill_course_learned_action(const std::string& group, const std::string& course);
NamePairRectAction make_skill_course_enrolled_action(const std::string& group, const std::string& course,
                                                     const orvel::math::Box2<int>& rect);

class SkillCoursesButtonsControl : public LessonGridControl
{
public:
    SkillCoursesButtonsControl(Scene* scene, const std::string& building);
    ~SkillCoursesButtonsControl() override;

    const std::string& building_name() const override { return group_; }

    void recreate_buttons() override;
    void on_course_button(const std::string& name, bool available);
    bool update_tooltip(const orvel::math::Point2<int>& point) override;
    ButtonData* find_button(const std::string& name);
    void show_time_units_preview(const SkillCoursesSceneObject::SkillCourseDataProp& course);

private:
    void open_requirement_dialog(const std::string& course);
    bool course_shown(const SkillCoursesSceneObject& courses, const SkillCoursesSceneObject::SkillCourseDataProp& course) const;

    std::string group_;
};

} // namespace orvel::kiln_game::sun_vale
