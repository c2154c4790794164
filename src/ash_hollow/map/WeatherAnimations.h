#pragma once
// The start and end animations of the rain and the blood rain: the start
// animation plays from the rain's start for as long as it rains, the end
// animation once. Each is shown as a renderable on the town map (map group
// 0, layer 2) and logged to the weather's channel ("StartRain started",
// "StartRain stopped", "EndRain started", "EndRain stopped"). While the town
// is hidden the animations play without sound. Main thread only.
#include "ash_hollow/app/LayerRegistrations.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln::a3d {
class Animation;
}
namespace orvel::kiln_game::logic {
class BaseSceneObject;
}
namespace orvel::kiln_game::sun_vale {
class A3dSceneObjectRenderable;
}

namespace orvel::kiln_game::ash_hollow {

class WeatherAnimations
{
public:
    explicit WeatherAnimations(LayerChannel channel) : channel_(channel) {}
    WeatherAnimations(const WeatherAnimations&) = delete;
    WeatherAnimations& operator=(const WeatherAnimations&) = delete;

    // The animations named by "path" of node + "/start-animation" and node +
    // "/end-animation" (common properties) in the object's scene resources;
    // empty where missing.
    void load(const logic::BaseSceneObject& object, const std::string& node);

    // On: a new renderable of the animation, added to the town map through
    // the object's dispatcher; an earlier one dies first and its sounds
    // stop. Off: the renderable dies and goes, its sounds stopped; the stop
    // line is written either way.
    void show_start(bool on, const logic::BaseSceneObject& object);
    void show_end(bool on, const logic::BaseSceneObject& object);
    // The renderables' sounds follow the town's visibility.
    void set_city_visible(bool visible);
    // Both renderables die and go, silently (deactivation).
    void drop();

    bool start_running() const { return static_cast<bool>(start_renderable_); }
    // The start renderable's animation time, 0 without it.
    float start_time() const;
    void set_start_time(float time);
    // The end renderable exists and has played through.
    bool end_finished() const;

    const boost::shared_ptr<orvel::kiln::a3d::Animation>& start_animation() const { return start_animation_; }
    const boost::shared_ptr<orvel::kiln::a3d::Animation>& end_animation() const { return end_animation_; }
    const boost::shared_ptr<sun_vale::A3dSceneObjectRenderable>& start_renderable() const { return start_renderable_; }
    const boost::shared_ptr<sun_vale::A3dSceneObjectRenderable>& end_renderable() const { return end_renderable_; }

private:
    void show(bool on, const logic::BaseSceneObject& object, const boost::shared_ptr<orvel::kiln::a3d::Animation>& animation,
              boost::shared_ptr<sun_vale::A3dSceneObjectRenderable>& renderable, const char* name);

    LayerChannel channel_;
    boost::shared_ptr<orvel::kiln::a3d::Animation> start_animation_;
    boost::shared_ptr<orvel::kiln::a3d::Animation> end_animation_;
    boost::shared_ptr<sun_vale::A3dSceneObjectRenderable> start_renderable_;
    boost::shared_ptr<sun_vale::A3dSceneObjectRenderable> end_renderable_;
};

} // namespace orvel::kiln_game::ash_hollow
