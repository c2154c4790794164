/*
 * Weighs the time the hero has left against the longest walk to an enabled food building, and
 * notes the day of a warning in the scene. The cheap refusals, already warned today or already
 * fed, come before any route is measured.
 */
#include "sun_vale/hero/NotEatAlarm.h"

#include "orvel/ListText.h"
#include "orvel/OStream.h"
#include "orvel/Profiler.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/Scene.h"

namespace orvel::kiln_game::sun_vale {

bool NotEatAlarm::alarm(float time_cost)
{
    orvel::ProfileScope profile("NotEatAlarm::alarm");
    if (food_buildings_.empty()) {
        orvel::kiln::KilnPropertyHolder holder("root/scenes/main/not-eat-alarm", scene->name());
        orvel::split_list(food_buildings_, holder.value("buildings", "taverna; banket"));
    }
    if (scene->days == scene->not_eat_alarm_day)
        return false;
    HeroSceneObject* hero = scene->hero.get();
    if (!hero || hero->params.ate_today)
        return false;
    gui::WayWalkController& walker = hero->subject_walker();
    float longest = 0.0f;
    for (const std::string& name : food_buildings_) {
        const boost::shared_ptr<BuildingSceneObject> building = scene->find_building(name).lock();
        if (!building || !building->is_enabled())
            continue;
        // A building that no route reaches gives -1 and so cannot raise the maximum, which starts
        // at 0.
        const float d = walker.distance_to_point(building->subject_point);
        if (d > longest)
            longest = d;
    }
    // A longest walk of 300 at speed 100 with time_units_k 2 needs 300 / 100 * 2 + 1 = 7. With 10
    // units left, a cost of 3 leaves 7 and stays silent, while a cost of 4 leaves 6 and warns.
    const float needed = longest / walker.speed() * hero->time_units_k + 1.0f;
    if (needed > hero->params.time_units - time_cost) {
        scene->not_eat_alarm_day = scene->days;
        return true;
    }
    return false;
}

void NotEatAlarm::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(std::int32_t{0});
    stream.write_raw32(scene->not_eat_alarm_day);
}

} // namespace orvel::kiln_game::sun_vale
