/*
 * Carries out a spell by its name and tells the window who ends the cast. apply_spell works at
 * once on the scene: it dispatches a renderable, adds the gold-gathering handler, or calls
 * play_wind when a remove-clouds task is still open. Its result says who sends "spell_applied":
 * true leaves it to the window, false to the added handler, which sends it when its time runs out.
 * Each branch copes with a null scene_, so the result depends on the name alone.
 */
#include "sun_vale/info/UseSpellScreenControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/renderables/Animation3DRenderable.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/SceneResourcesObject.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/info/TeleportToBuildingView.h"
#include "sun_vale/map/GatherGoldInputHandler.h"
#include "sun_vale/map/RemoveCloudsTaskSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/tasks/CurrentTasks.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

// Whether the scene's current tasks hold a remove-clouds task not yet done.
bool use_spell_clouds_to_remove(const Scene& scene)
{
    // A null task object, or one of another type, gives a null cast and counts as no clouds.
    const auto* current = dynamic_cast<const CurrentTasks*>(scene.tasks.get());
    if (!current)
        return false;
    for (const auto& task : current->current_tasks())
        if (const auto* clouds = dynamic_cast<const RemoveCloudsTaskSceneObject*>(task.get()))
            if (!clouds->is_complete())
                return true;
    return false;
}

} // namespace

bool UseSpellScreenControl::apply_spell(const std::string& name, bool& known)
{
    known = true;
    if (name == "home") {
        const TeleportToBuildingMaker& maker = teleport_to_building_maker();
        // Without a maker or a scene no teleport appears, yet the cast still ends with true and
        // the window closes the spell as usual.
        boost::shared_ptr<BaseRenderable> teleport = maker && scene_ ? maker(scene_, "dom") : nullptr;
        if (teleport)
            if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_))
                dispatcher->dispatch(AddRenderableEvent(teleport, 0, 1));
        return true;
    }
    if (name == "vezun" || name == "blagodat" || name == "pir") {
        if (scene_)
            scene_->add_object(boost::make_shared<GatherGoldInputHandler>(name));
        return false;
    }
    if (name == "fanatizm") {
        // play_wind dereferences scene_ without a check, so the test for null has to stay in front
        // of it.
        if (scene_ && use_spell_clouds_to_remove(*scene_))
            play_wind();
        return true;
    }
    if (name == "obrazec")
        return true;
    // known was set on entry, so this fall-through is the one place that clears it.
    known = false;
    return false;
}

void UseSpellScreenControl::play_wind()
{
    const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(*scene_);
    const auto wind = resources ? resources->animation("locked_buildings/wind") : nullptr;
    if (!wind)
        return;
    logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_);
    orvel::kiln::KilnPropertyHolder holder("root/common/clouds/small_wind", "common_property_manager_id");
    const orvel::math::Point2<int> position = holder.value("position", orvel::math::Point2<int>(0, 0));
    auto small = boost::make_shared<Animation3DRenderable>();
    small->set_animation(wind);
    set_render_position(small->render(), position);
    small->set_die_at_end();
    if (dispatcher)
        dispatcher->dispatch(AddRenderableEvent(small, 0, 3));
    // The sound belongs to the larger wind: without that animation the small one plays in silence,
    // while a missing dispatcher does not stop the sound.
    if (const auto global = resources->animation("locked_buildings/global_wind")) {
        auto big = boost::make_shared<Animation3DRenderable>();
        big->set_animation(global);
        set_render_position(big->render(), position);
        big->set_die_at_end();
        if (dispatcher)
            dispatcher->dispatch(AddRenderableEvent(big, 0, 3));
        play("spell_wind");
    }
}

} // namespace orvel::kiln_game::sun_vale
