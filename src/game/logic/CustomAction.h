#pragma once
// The record that the action language sends on the session's bus under
// "custom_action": a copy of one action record (kind and parameters). Every
// object that knows the kind acts on it.

#include "game/gui/common/NamedProperties.h"
#include "game/core/BaseAction.h"

namespace orvel::kiln_game::sun_vale {

struct CustomAction : logic::BaseAction
{
    explicit CustomAction(const NamedProperties& record);

    NamedProperties properties;
};

} // namespace orvel::kiln_game::sun_vale
