/*
 * Turns a paid spell's name into its effect on the town scene. "home" and "fanatizm" dispatch
 * animations that run by themselves, while "teleport", "vezun", "blagodat" and "pir" put an input
 * handler into the scene. The scene's spells object is flagged last, whichever branch ran. A
 * missing dispatcher, maker or resource silently drops the part that needs it and does not change
 * the result.
 */
#include "ash_hollow/catalogues/AHSpellsSceneObject.h"
#include "ash_hollow/map/TeleportInputHandler.h"
#include "ash_hollow/screens/spells/AHUseSpellControl.h"
#include "game/core/ActionDispatcher.h"
#include "game/gui/renderables/Animation3DRenderable.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/info/TeleportToBuildingView.h"
#include "sun_vale/map/GatherGoldInputHandler.h"
#include "sun_vale/map/RemoveCloudsTaskSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/tasks/CurrentTasks.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

bool clouds_to_remove(const sun_vale::Scene& scene)
{
    // The cast gives null both for an absent tasks object and for one of another type, so either
    // reads as no clouds to remove.
    const auto* current = dynamic_cast<const sun_vale::CurrentTasks*>(scene.tasks.get());
    if (!current)
        return false;
    // One unfinished clouds task is enough. Completed ones may still be in the list and do not
    // count.
    for (const auto& task : current->current_tasks())
        if (const auto* clouds = dynamic_cast<const sun_vale::RemoveCloudsTaskSceneObject*>(task.get()))
            if (!clouds->is_complete())
                return true;
    return false;
}

boost::shared_ptr<Animation3DRenderable> wind(const boost::shared_ptr<kiln::a3d::Animation>& animation,
                                              const orvel::math::Point2<int>& position)
{
    auto renderable = boost::make_shared<Animation3DRenderable>();
    renderable->set_animation(animation);
    set_render_position(renderable->render(), position);
    // No reference is kept after the dispatch, so the renderable has to end with its animation.
    renderable->set_die_at_end();
    return renderable;
}

// The wind over the clouds while a remove-clouds task is open, then the
// wind over the whole town with its sound.
void blow_wind(sun_vale::Scene& scene, const boost::function<void(const std::string&)>& play)
{
    const auto resources = scene_resources(scene);
    if (!resources)
        return;
    logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(scene);
    orvel::kiln::KilnPropertyHolder holder("root/common/clouds/small_wind", "common_property_manager_id");
    // Both winds are placed by this one property, though it is stored under the small wind's path.
    const orvel::math::Point2<int> position = holder.value("position", orvel::math::Point2<int>(0, 0));
    if (clouds_to_remove(scene))
        if (const auto small = resources->animation("locked_buildings/wind"); small && dispatcher)
            dispatcher->dispatch(AddRenderableEvent(wind(small, position), 0, 3));
    // The sound depends on the animation being found, not on the dispatcher: without a dispatcher
    // it still plays.
    if (const auto global = resources->animation("locked_buildings/global_wind")) {
        if (dispatcher)
            dispatcher->dispatch(AddRenderableEvent(wind(global, position), 0, 3));
        play("spell_wind");
    }
}

} // namespace

// The result depends on the name alone: "teleport" returns false even without a scene, and "home"
// returns true even when no teleport view could be made. An unknown name has no effect of its own
// but still sets the flag and returns true.
bool AHUseSpellControl::apply_spell_effect(const std::string& spell)
{
    sun_vale::Scene* scene = impl_scene();
    bool complete = true;
    if (scene && spell == "home") {
        // The maker may be empty, so it is tested before it is called.
        const sun_vale::TeleportToBuildingMaker& maker = sun_vale::teleport_to_building_maker();
        if (const auto teleport = maker ? maker(scene, "dom") : nullptr)
            if (logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(*scene))
                dispatcher->dispatch(AddRenderableEvent(teleport, 0, 1));
    } else if (spell == "teleport") {
        complete = false;
        if (scene)
            scene->add_object(boost::make_shared<TeleportInputHandler>());
    } else if (spell == "vezun" || spell == "blagodat" || spell == "pir") {
        complete = false;
        // Three spells share this handler, which is told by name which one was cast.
        if (scene)
            scene->add_object(boost::make_shared<sun_vale::GatherGoldInputHandler>(spell));
    } else if (scene && spell == "fanatizm") {
        // play is a protected virtual that the free function cannot call itself. Capturing this is
        // sound because blow_wind uses the callback before it returns.
        blow_wind(*scene, [this](const std::string& sound) { play(sound); });
    }
    // The flag is also set for the spells that return false, so it does not mean that their
    // handler has finished.
    if (scene)
        if (const auto spells = boost::dynamic_pointer_cast<AHSpellsSceneObject>(scene->spells))
            spells->spell_applied = true;
    return complete;
}

} // namespace orvel::kiln_game::ash_hollow
