#pragma once
// A developer switch set for as long as the object lives, and the Control
// key held as long as the object lives (through the platform's injected
// input), for the HUD tests of both layers.
#include "ScopedSwitch.h"

#include "win/input.h"

namespace sun_vale_test {

using HudSwitch = test_config::ScopedSwitch;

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
