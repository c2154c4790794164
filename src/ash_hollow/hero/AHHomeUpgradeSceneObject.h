#pragma once
// orvel::kiln_game::ash_hollow::AHHomeUpgradeSceneObject: the second
// layer's home-upgrade object, which has no upgrades of its own; the first
// layer's code finds a home-upgrade object in every scene.
//
// Saved block: two int32 0 (its version and the scene object's), read and
// not examined. Main thread only.
#include "sun_vale/hero/HomeUpgradeSceneObject.h"

namespace orvel::kiln_game::ash_hollow {

class AHHomeUpgradeSceneObject : public sun_vale::HomeUpgradeSceneObject
{
public:
    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
};

} // namespace orvel::kiln_game::ash_hollow
