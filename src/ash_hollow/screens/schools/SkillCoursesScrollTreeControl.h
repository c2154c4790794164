#pragma once
// A school's tab of skill courses: one button per enabled course of one
// catalogue group (a course the scene hides, or one switched off that
// "enable_skill_course" did not switch on, gets none). A course is paid on
// its first lesson and attended until learned; unlike a spell, a lesson the
// new day's time units cannot cover is refused with the go-sleep button.
// The first payment announces the enrolment and consumes the items the
// course's requirements name; the completing lesson raises the improved
// skills. The tooltip lists the improved skills. Main thread only.
#include "ash_hollow/screens/schools/SchoolScrollTreeControl.h"

namespace orvel::kiln_game::ash_hollow {

class SkillCoursesScrollTreeControl : public SchoolScrollTreeControl
{
public:
    SkillCoursesScrollTreeControl(const std::string& group_name, AHScene* scene);
    ~SkillCoursesScrollTreeControl() override;

protected:
    std::vector<ButtonData> offered_items() const override;
    std::optional<LessonItem> lesson_item(const std::string& group, const std::string& name) const override;
    sun_vale::FloatTable* progress_table() const override;
    std::map<std::string, std::string>* remembered_selections() const override;
    LessonRates lesson_rates() const override;
    LessonKind lesson_kind() const override;
    LessonHooks lesson_hooks(const ButtonData* data, const LessonItem& item) override;
    const ButtonData* lesson_record(const std::string& name) override;
    std::string icon_path(const ButtonData& data) const override;
    std::string requirements_path(const std::string& group, const std::string& name) const override;
    RequirementsBlockLook requirements_look() const override;
    void set_tooltip_icon(orvel::kiln::StaticImage& icon, const ButtonData& data) override;
    void add_tooltip_lines(TooltipContentControl& content, const ButtonData& data, int& y) override;
    void preview_lesson(const ButtonData& data) override;

private:
    void consume_required_items_(const LessonItem& item);
    void add_improve_param_line_(TooltipContentControl& content, const std::string& skill, float value, float max_value,
                                 int& y, int step);

    // The record of a lesson of a course without a button.
    ButtonData unlisted_;
};

} // namespace orvel::kiln_game::ash_hollow
