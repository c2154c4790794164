#pragma once
// The walking town (characters/WalkTown.h) with the weather's animations:
// "animations/rain/start" and ".../end" and the blood rain's, each a 1 s
// animation, named by the common properties of "root/gui/rain" and
// "root/gui/blood-rain"; the rain's ranges as given. The renderables sent
// to the game screen are collected by the town; the generator is seeded.
#include "ash_hollow/LogTail.h"
#include "ash_hollow/characters/WalkTown.h"

#include "game/logic/CustomAction.h"
#include "game/logic/GameScreenActions.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include "win/debug.h"

#include <map>
#include <string>

namespace ash_hollow_test {

inline std::string weather_common_xml(const std::string& rain_attributes = "")
{
    return R"(<root><gui>
        <rain )" + rain_attributes + R"(><start-animation path="animations/rain/start"/><end-animation path="animations/rain/end"/></rain>
        <blood-rain><start-animation path="animations/blood_rain/start"/><end-animation path="animations/blood_rain/end"/></blood-rain>
    </gui></root>)";
}

inline void write_weather_animations()
{
    const std::string level = sun_vale_test::LevelFolder::level("town") + "/animations/";
    write_walk_animation(level + "rain/start.a3d", 0xFF4060E0u, 16);
    write_walk_animation(level + "rain/end.a3d", 0xFF6080E0u, 16);
    write_walk_animation(level + "blood_rain/start.a3d", 0xFFE02020u, 16);
    write_walk_animation(level + "blood_rain/end.a3d", 0xFFE06060u, 16);
    write_walk_animation(level + "blood_dusk/vision_hq.a3d", 0xFF800000u, 16);
}

// A tasks object whose current tasks are the test's.
class WeatherTasks : public orvel::kiln_game::sun_vale::TasksSceneObject
{
public:
    const TaskList& current_tasks() const override { return tasks; }
    TaskList tasks;
};

class WeatherTown
{
public:
    explicit WeatherTown(const std::string& rain_attributes = "")
        : walk(walk_town_xml(), weather_common_xml(rain_attributes), write_weather_animations)
    {
        platform::srand(7);
        walk.scene->add_object(tasks);
    }

    void hide_city(bool hide)
    {
        walk.running.session->dispatcher().dispatch(orvel::kiln_game::sun_vale::HideCityAction(
            orvel::kiln_game::logic::ActionId("hide_city"), hide));
    }
    void custom(const std::string& name, const std::map<std::string, std::string>& values = {})
    {
        orvel::kiln_game::NamedProperties record(name);
        for (const auto& [key, value] : values)
            record.set_value(key, value);
        walk.running.session->dispatcher().dispatch(orvel::kiln_game::sun_vale::CustomAction(record));
    }
    void enable(const std::string& name, bool on) { custom(name, {{"enable", on ? "true" : "false"}}); }

    WalkTown walk;
    boost::shared_ptr<WeatherTasks> tasks = boost::make_shared<WeatherTasks>();
    LogTail log{"App.RainSceneObject", "App.BloodRainSceneObject"};
};

} // namespace ash_hollow_test
