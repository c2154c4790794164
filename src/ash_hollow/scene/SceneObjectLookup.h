#pragma once
// The second layer's look-ups of its well-known scene objects: the first
// object of a class in the scene's list order, empty when the scene holds
// none (or there is no scene). Main thread only.
#include "game/core/BaseScene.h"

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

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

} // namespace orvel::kiln_game::ash_hollow
