#pragma once
// An object that lives in a scene. Only BaseScene sets and clears `scene`:
// it points to the scene exactly while that scene holds the object. The
// hooks are empty here; see BaseScene for when each one runs.

#include "game/core/BaseObject.h"

namespace orvel::kiln_game::logic {

class BaseScene;

class BaseSceneObject : public BaseObject
{
public:
    ~BaseSceneObject() override = default;

    // The scene has started (its first update after activation), or the
    // object joined a started scene.
    virtual void on_start() {}
    // Once per frame with the elapsed time in seconds.
    virtual void on_update(float /*seconds*/) {}
    // Inserted into a scene; `scene` is already set.
    virtual void on_added() {}
    // Being taken out of its scene; `scene` is still set.
    virtual void on_removed() {}
    // The object becomes active in an active scene.
    virtual void activate() {}
    virtual void deactivate() {}

    BaseScene* scene() const { return scene_; }

private:
    friend class BaseScene;
    BaseScene* scene_ = nullptr;
};

} // namespace orvel::kiln_game::logic
