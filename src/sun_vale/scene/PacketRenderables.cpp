/*
 * Announces each added renderable on the scene's bus and holds a shared pointer to it until a
 * later sweep finds it dead.
 */
#include "sun_vale/scene/PacketRenderables.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/renderables/BaseRenderable.h"
#include "game/gui/screens/GameActions.h"
#include "sun_vale/scene/SceneDispatch.h"

namespace orvel::kiln_game::sun_vale {

void PacketRenderables::add(const boost::shared_ptr<BaseRenderable>& renderable, std::int32_t group,
                            std::int32_t layer)
{
    if (!renderable)
        return;
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(scene_))
        dispatcher->dispatch(AddRenderableEvent(renderable, group, layer));
    // Reached even when no dispatcher was found; the null check above lets drop_dead call is_dead
    // on the entries untested.
    renderables_.push_back(renderable);
}

void PacketRenderables::drop_dead()
{
    renderables_.remove_if([](const boost::shared_ptr<BaseRenderable>& renderable) { return renderable->is_dead(); });
}

} // namespace orvel::kiln_game::sun_vale
