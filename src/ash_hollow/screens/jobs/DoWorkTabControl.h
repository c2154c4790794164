#pragma once
// The "do_work" tab where the hero works shifts at the current job (the
// first layer's work side is sun_vale/screens/MainBuildingScreenControl_work):
// the job's name, the pay and what a shift costs in morale and magic units,
// the progress towards expert and up to three work buttons (one shift; two
// once an expert; three after more than the catalogue's expert_3x_jobs_count
// expert shifts). A shift checks magic units first, then morale, rolls a
// time shortfall over into a new day (a cost that the new day cannot cover
// either ends there: no pay, no message), pays the wage (less at low
// morale: the slowdown), counts experience and plays the work animation;
// until that animation ends the texts keep showing what they showed.
// Rebuilt each time the tab opens. Main thread only.
#include "ash_hollow/screens/shops/ScrollTabControl.h"

#include <memory>
#include <string>

namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}
namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

class DoWorkTabControl : public ScrollTabControl
{
public:
    struct Impl;

    explicit DoWorkTabControl(sun_vale::Scene* scene);
    ~DoWorkTabControl() override;

    void on_draw(Kiln::Graphics* graphics) override;
    void on_opened() override;
    bool uses_scroll_bar() override;

    // n shifts (1, 2 or 3) of the current job for one press.
    void work(int shifts);
    void hover(bool over, int shifts);
    // The cost and pay texts for n shifts; nothing while a shift's
    // animation plays.
    void update_values(int shifts);
    void on_work_animation_done();

    // The work button of 1, 2 or 3 shifts (null for another count).
    gui::ButtonWithSpots* work_button(int shifts) const;
    // The text shown in the spot of that name ("wage_value", "morale_value",
    // "mana_value", "job_name" ...); empty when the page shows none.
    std::wstring text(const std::string& spot) const;
    float progress() const;
    bool busy() const;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
