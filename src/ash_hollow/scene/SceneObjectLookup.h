#pragma once
// The second layer's look-ups of its well-known scene objects: the first
// object of a class in the scene's list order, empty when the scene holds
// none (or there is no scene). Main thread only.
#include "game/core/BaseScene.h"

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>

namespace orvel::kiln_game::ash_hollow {

template <class T> boost::shared_ptr<T> find_scene_object(const logic::BaseScene* scene)
{
    if (!scene)
        return {};
    for (const logic::BaseScene::Entry& entry : scene->objects())
        if (boost::shared_ptr<T> found = boost::dynamic_pointer_cast<T>(entry))
            return found;
    return {};
}

// find_scene_object for a caller that asks every frame: the answer is kept
// until the scene's list of objects changes or another scene is asked, so
// that an unchanged town is not searched (a cast per object) again.
template <class T> class CachedSceneObjectLookup
{
public:
    boost::shared_ptr<T> find(const logic::BaseScene* scene)
    {
        if (!scene)
            return {};
        if (scene != scene_ || scene->objects_revision() != revision_) {
            found_ = find_scene_object<T>(scene);
            scene_ = scene;
            revision_ = scene->objects_revision();
        }
        return found_.lock();
    }

private:
    // Only compared, never followed: a revision is never shared by two
    // scenes, so a new scene at a freed one's address is searched again.
    const logic::BaseScene* scene_ = nullptr;
    std::uint64_t revision_ = 0;
    boost::weak_ptr<T> found_;
};

} // namespace orvel::kiln_game::ash_hollow
