/*
 * Moves what is left of the hero's day into the night's reserve, then runs the screen's closing,
 * the "sleepped" action and the day's end in that fixed order.
 */
#include "sun_vale/hero/NightSleep.h"

#include "game/core/ActionDispatcher.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::ActionId sleepped_id("sleepped");

} // namespace

void sleep_for_the_night(Scene& scene, const NightSleep& how)
{
    HeroSceneObject* hero = scene.hero.get();
    if (hero) {
        // The sum has to be taken before the next line zeroes the time units. With 3 set aside and
        // 5 left, adding gives 8 and replacing gives 5.
        hero->leftover_time_units = (how.add_to_leftover ? hero->leftover_time_units : 0.0f) + hero->params.time_units;
        hero->params.time_units = 0;
    }
    if (how.close_screen)
        how.close_screen();
    if (how.send_sleepped)
        if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(scene))
            dispatcher->dispatch(logic::BaseAction(sleepped_id));
    if (how.end_day_at_once && hero)
        hero->on_time_units_exhausted();
}

} // namespace orvel::kiln_game::sun_vale
