#pragma once
// The crowd of the peasants task: one animation
// ("animations/peasants/peasants_normal") and a hover tooltip; it never
// leaves by itself.
//
// Stored block ("IO", version 0; a newer one throws IOVersionException):
// the version, the clickable object's block.
#include "sun_vale/creatures/CreatureSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class PeasantsSceneObject : public CreatureSceneObject
{
public:
    PeasantsSceneObject();

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;

protected:
    void register_handlers(logic::PacketActionRegistrator&) override {}
    void update_timers(float) override {}
};

} // namespace orvel::kiln_game::sun_vale
