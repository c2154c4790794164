/*
 * Keeps, for each animation, the visibility every touched object had before its first change. Both
 * setters end in set_single_visible, which records before it overwrites, and restore_all writes
 * the records back and forgets them, so a later change records afresh.
 */
#include "ash_hollow/screens/ObjectVisibilityRegistry.h"

#include "a3d/Animation.h"
#include "a3d/Object.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace orvel::kiln_game::ash_hollow {

void ObjectVisibilityRegistry::set_single_visible(orvel::kiln::a3d::Animation* animation,
                                                  orvel::kiln::a3d::Object* object, bool visible)
{
    if (!object)
        return;
    // emplace keeps the value recorded first.
    recorded_[animation].emplace(object, object->visibility);
    // An object that began at 0.5 and is hidden, then shown, now holds 1, but its record still
    // says 0.5 and restore_all returns it to that.
    object->visibility = visible ? 1.0f : 0.0f;
}

void ObjectVisibilityRegistry::set_visible(orvel::kiln::a3d::Animation* animation,
                                           orvel::kiln::a3d::Object* object, bool visible)
{
    if (!object)
        return;
    const std::string name = object->name();
    set_single_visible(animation, object, visible);
    // Without an animation there is nowhere to search for companions; the object itself is still
    // changed and recorded under the null key.
    if (!animation)
        return;
    for (const char* ending : {"_shadow", "_cover"}) {
        std::vector<boost::shared_ptr<orvel::kiln::a3d::Object>> companions;
        animation->find_objects(name + ending, companions);
        for (const auto& companion : companions)
            set_single_visible(animation, companion.get(), visible);
    }
}

void ObjectVisibilityRegistry::restore_all()
{
    for (auto& [animation, objects] : recorded_) {
        for (auto& [object, value] : objects)
            object->visibility = value;
        // A pick keeps what it built while the time stands still.
        if (animation)
            animation->reset_render_caches();
    }
    recorded_.clear();
}

} // namespace orvel::kiln_game::ash_hollow
