#pragma once
// A developer switch (a start-up configuration value) set for as long as the
// object lives; the stored value comes back when it goes.
#include "orvel_kiln/ConfigValue.h"
#include "orvel_kiln/StartupConfigValues.h"

namespace test_config {

class ScopedSwitch
{
public:
    ScopedSwitch(orvel::kiln::ConfigValueReadOnly<bool>& value, bool on) : value_(value), before_(value.get())
    {
        set(on);
    }
    ~ScopedSwitch() { set(before_); }
    ScopedSwitch(const ScopedSwitch&) = delete;
    ScopedSwitch& operator=(const ScopedSwitch&) = delete;

private:
    void set(bool on)
    {
        orvel::kiln::detail::config_set(*orvel::kiln::application_config(), value_.key(), on);
        value_.load();
    }
    orvel::kiln::ConfigValueReadOnly<bool>& value_;
    bool before_;
};

} // namespace test_config
