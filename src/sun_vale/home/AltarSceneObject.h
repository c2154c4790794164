#pragma once
// An altar on the town map, owned by its altar task (BaseAltarSceneObject
// has what both altar kinds do). Every altar is the scene description's
// object "altar". A move request naming it walks the hero to its subject
// point; the arrival is the visit: the altar shows "altar-complete" and
// calls the task's callback. A request for another building drops the
// target.
//
// Saved: int32 version (2; any value reads), the material block, target
// point, from 1 complete, from 2 two reserved floats and two reserved flags.
#include "sun_vale/home/BaseAltarSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class AltarSceneObject : public BaseAltarSceneObject
{
public:
    static constexpr std::int32_t io_version = 2;

    AltarSceneObject();
    ~AltarSceneObject() override;

    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;

protected:
    void on_move(const AltarMoveRequest& request) override;
};

} // namespace orvel::kiln_game::sun_vale
