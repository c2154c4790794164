#pragma once
// The configuration's tutorial switch set for a test's life and switched on
// again after it (the configuration's value is false until the application
// loads it).
#include "ash_hollow/app/LayerRegistrations.h"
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

} // namespace ash_hollow_test
