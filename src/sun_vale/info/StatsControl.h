#pragma once
// The hero's skills as small panels of spots: per skill its icon, name, a
// bar filled by value over maximum, and the two numbers; hovering a skill
// shows its description in a tooltip. Built once from the hero's values of
// that moment; the owner replaces the whole panel to show new ones.
//
// Layout below the path S: the background "gui/windows/stats/stats_background",
// the shared icon, title and values designs at S + "/skill_panel", and per
// skill S + "/skills/" + name (its "position", "title_offset" and bar
// designs). Skills are drawn and hit-tested in name order, whatever the
// hero's order. The panel never consumes input. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

class Scene;

class StatsControl : public orvel::kiln::Control
{
public:
    // What one skill panel shows, for inspection.
    struct SkillShown
    {
        std::string name;
        std::wstring values;
        // Value over maximum kept within 0..1: a value above its maximum
        // shows a full bar, never more than the bar's picture.
        float ratio = 0;
        orvel::math::Point2<int> position;
    };

    StatsControl(Scene& scene, const std::string& path, const std::string& manager_id);
    ~StatsControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // The first skill in name order whose panel box holds the point (screen
    // coordinates); empty when none.
    std::string skill_at(const orvel::math::Point2<int>& point) const;
    const std::string& hovered_skill() const;
    // The tooltip on show; empty when none.
    const boost::shared_ptr<orvel::kiln::Control>& skill_tooltip() const;
    // In name order.
    std::vector<SkillShown> skills() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::sun_vale
