#pragma once
// A developer switch set for as long as the object lives, and the Control
// key held as long as the object lives (through the platform's injected
// input), for the HUD tests of both layers.
#include "orvel_kiln/ConfigValue.h"
#include "orvel_kiln/StartupConfigValues.h"

#include "win/input.h"

namespace sun_vale_test {

class HudSwitch
{
public:
    HudSwitch(orvel::kiln::ConfigValueReadOnly<bool>& value, bool on) : value_(value), before_(value.get())
    {
        set(on);
    }
    ~HudSwitch() { set(before_); }

private:
    void set(bool on)
    {
        orvel::kiln::detail::config_set(*orvel::kiln::application_config(), value_.key(), on);
        value_.load();
    }
    orvel::kiln::ConfigValueReadOnly<bool>& value_;
    bool before_;
};

// The Control key held while it lives.
class HudControlKey
{
public:
    HudControlKey() { send(platform::InputEvent::Kind::key_down); }
    ~HudControlKey() { send(platform::InputEvent::Kind::key_up); }

private:
    static void send(platform::InputEvent::Kind kind)
    {
        platform::InputEvent event;
        event.kind = kind;
        event.key = VK_LCONTROL;
        platform::inject_input(event);
    }
};

} // namespace sun_vale_test
