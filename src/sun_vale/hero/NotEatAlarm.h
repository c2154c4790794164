#pragma once
// Decides, once a day at most, whether to warn that the hero has not eaten
// and will soon lack the time to walk to the farthest open food place.
// Held by value in the scene, whose day counter it compares with the day of
// its last alarm (the scene's not_eat_alarm_day, saved in the scene's block
// as version 0 and the day). The food buildings ("buildings" of
// "root/scenes/main/not-eat-alarm", default "taverna; banket") are read on
// first use; an empty list is read again on the next call. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace orvel::io {
class OStream;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

class NotEatAlarm
{
public:
    explicit NotEatAlarm(Scene& owner) : scene(&owner) {}

    // True (and the day remembered) when, after spending `time_cost`, fewer
    // time units are left than the walk to the farthest open food place
    // plus one takes; an equal amount does not warn.
    bool alarm(float time_cost);
    void write(orvel::io::OStream& stream) const;

    const std::vector<std::string>& food_buildings() const { return food_buildings_; }

private:
    Scene* scene;
    std::vector<std::string> food_buildings_;
};

} // namespace orvel::kiln_game::sun_vale
