#pragma once
// The configuration's tutorial switch set for a test's life and switched on
// again after it (the configuration's value is false until the application
// loads it).
#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/tasks/TutorialView.h"
#include "orvel_kiln/Config.h"
#include "orvel_kiln/ConfigValue.h"

namespace ash_hollow_test {

class TutorialSwitch
{
public:
    explicit TutorialSwitch(bool on) { set(on); }
    ~TutorialSwitch() { set(true); }
    TutorialSwitch(const TutorialSwitch&) = delete;
    TutorialSwitch& operator=(const TutorialSwitch&) = delete;

private:
    static void set(bool on)
    {
        auto& value = orvel::kiln_game::ash_hollow::layer_config::tutorial_enabled;
        orvel::kiln::detail::config_set(*orvel::kiln::application_config(), value.key(), on);
        value.load();
    }
};

// No overlay for the tutorial while the object lives (the maker before is
// put back): a test that follows the tutorial's actions does not depend on
// the overlay another test's hooks left installed, whose design may give an
// action no spots, which closes it at once.
class NoTutorialOverlay
{
public:
    NoTutorialOverlay() { orvel::kiln_game::ash_hollow::tutorial_view_maker() = {}; }
    ~NoTutorialOverlay() { orvel::kiln_game::ash_hollow::tutorial_view_maker() = before_; }
    NoTutorialOverlay(const NoTutorialOverlay&) = delete;
    NoTutorialOverlay& operator=(const NoTutorialOverlay&) = delete;

private:
    orvel::kiln_game::ash_hollow::TutorialViewMaker before_ = orvel::kiln_game::ash_hollow::tutorial_view_maker();
};

} // namespace ash_hollow_test
