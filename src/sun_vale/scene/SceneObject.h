#pragma once
// The base of every first-layer scene object (and, through it, of the second
// layer's): a scene object that waits for its scene's resources. From each
// activation until its scene resources object has loaded everything, the
// object is pending; the first readiness test that finds the resources
// complete clears that and calls on_ready, once per activation. Derived
// classes build their pictures and whatever else needs the resources there.
//
// Stored block: int32 version (0; read and not compared). Readiness is not
// stored: a loaded object goes through it again when it is activated.
#include "game/core/BaseSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class SceneObject : public logic::BaseSceneObject
{
public:
    SceneObject() = default;
    ~SceneObject() override = default;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    // Runs the readiness test; overrides call check_ready themselves.
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;

    // The resources are complete: called at most once per activation, never
    // while inactive.
    virtual void on_ready() {}

    // Calls on_ready when the object is pending and its scene's resources
    // object has loaded everything it registered. Without a resources object
    // the object stays pending.
    void check_ready();

    bool ready_pending() const { return ready_pending_; }

protected:
    void set_ready_pending(bool pending) { ready_pending_ = pending; }

private:
    bool ready_pending_ = false;
};

} // namespace orvel::kiln_game::sun_vale
