#pragma once
// The spell school ("ministerstvo"): every spell of every group as buttons
// in one scrolled grid (learned, in progress, denied or open). A spell is
// learned lesson by lesson: the first lesson costs the discounted price,
// every lesson costs its learning time and adds units scaled by intellect
// and morale. A spell that can give no lesson (learned, or with no units to
// learn) charges nothing. A spell whose conditions fail offers to walk the
// hero where the first unmet requirement is met. The buttons are built in
// the first update and rebuilt after every lesson and every "job_maked",
// keeping the hovered and pressed spells by name only. Main thread only.
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/screens/panels/LessonGridControl.h"
#include "sun_vale/tasks/TaskActions.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln {
class Tooltip;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

NamePairAction make_spell_learned_action(const std::string& group, const std::string& spell);
// The spell's title, description lines and mana, without requirements;
// neither placed nor shown (the duel screen shows it).
boost::shared_ptr<orvel::kiln::Tooltip> create_spell_tooltip(const SpellsSceneObject::SpellDataProp& spell,
                                                             Scene& scene);

class SpellButtonsControl : public LessonGridControl
{
public:
    explicit SpellButtonsControl(Scene* scene);
    ~SpellButtonsControl() override;

    const std::string& building_name() const override;

    void recreate_buttons() override;
    void on_spell_button(const std::string& group, const std::string& name, bool conditions_met);
    bool update_tooltip(const orvel::math::Point2<int>& point) override;
    void show_time_units_preview(const ButtonData& data);

private:
    void open_requirement_dialog(const std::string& group, const std::string& spell);
};

} // namespace orvel::kiln_game::sun_vale
