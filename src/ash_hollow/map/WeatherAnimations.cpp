/*
 * Plays the opening and closing animation of a weather effect as renderables handed to the map
 * through the scene object's dispatcher. Loading looks both animations up by design path, and the
 * two show methods feed one shared routine that makes, replaces or ends a renderable. The class
 * keeps its own pointer to each renderable; the sound switch, the time access and the finished
 * test work through it and have no effect, or give 0 or false, while it is empty. Loading has to
 * come before the first show, which takes the stored animation as it stands.
 */
#include "ash_hollow/map/WeatherAnimations.h"

#include "a3d/Animation.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/BaseSceneObject.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/LogChannel.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/scene/A3dSceneObjectRenderable.h"
#include "sun_vale/scene/SceneDispatch.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

boost::shared_ptr<orvel::kiln::a3d::Animation> weather_animation(const logic::BaseSceneObject& object,
                                                                 const std::string& node)
{
    // The node only names the animation: its "path" value is the key looked up in the scene's
    // resources. An object without scene resources gives an empty pointer, which load() stores as
    // it is.
    orvel::kiln::KilnPropertyHolder holder(node, orvel::kiln::kCommonPropertyManagerId);
    const std::string name = holder.value("path", std::string());
    const boost::shared_ptr<sun_vale::SceneResourcesObject> resources = sun_vale::object_scene_resources(object);
    return resources ? resources->animation(name) : boost::shared_ptr<orvel::kiln::a3d::Animation>();
}

void set_sounds(sun_vale::A3dSceneObjectRenderable* renderable, bool on)
{
    if (!renderable)
        return;
    if (on)
        renderable->render().enable_sounds();
    else
        renderable->render().disable_sounds();
}

// Its sounds end with it: the layer may hold the renderable until its next
// pass, and nothing else would stop them.
void kill(boost::shared_ptr<sun_vale::A3dSceneObjectRenderable>& renderable)
{
    if (!renderable)
        return;
    // The reset comes last because the two calls need the pointer. It clears the caller's member,
    // which is passed by reference, so start_running() turns false once the start renderable is
    // killed.
    renderable->render().stop_sounds(true);
    renderable->die();
    renderable.reset();
}

} // namespace

void WeatherAnimations::load(const logic::BaseSceneObject& object, const std::string& node)
{
    start_animation_ = weather_animation(object, node + "/start-animation");
    end_animation_ = weather_animation(object, node + "/end-animation");
}

void WeatherAnimations::show(bool on, const logic::BaseSceneObject& object,
                             const boost::shared_ptr<orvel::kiln::a3d::Animation>& animation,
                             boost::shared_ptr<sun_vale::A3dSceneObjectRenderable>& renderable, const char* name)
{
    orvel::LogChannel& channel = log_channel(channel_);
    if (!on) {
        kill(renderable);
        if (orvel::LogMessage m = channel.message(); m.stream)
            *m.stream << name << " stopped" << std::endl;
        return;
    }
    if (orvel::LogMessage m = channel.message(); m.stream)
        *m.stream << name << " started" << std::endl;
    // A start shown again (a blood rain after a dusk) ends the one it
    // replaces, which would otherwise stay on the map with its sounds.
    kill(renderable);
    // The member keeps its own share of the renderable besides the one put into the event, so that
    // later calls can still mute, time or end it.
    renderable = boost::make_shared<sun_vale::A3dSceneObjectRenderable>(animation);
    renderable->set_position(orvel::math::Point2<int>(0, 0));
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(object))
        dispatcher->dispatch(AddRenderableEvent(renderable, 0, 2));
}

void WeatherAnimations::show_start(bool on, const logic::BaseSceneObject& object)
{
    show(on, object, start_animation_, start_renderable_, "StartRain");
}

void WeatherAnimations::show_end(bool on, const logic::BaseSceneObject& object)
{
    show(on, object, end_animation_, end_renderable_, "EndRain");
}

void WeatherAnimations::set_city_visible(bool visible)
{
    set_sounds(start_renderable_.get(), visible);
    set_sounds(end_renderable_.get(), visible);
}

void WeatherAnimations::drop()
{
    kill(start_renderable_);
    kill(end_renderable_);
}

float WeatherAnimations::start_time() const
{
    // 0 stands both for no renderable and for one at its very beginning; start_running() tells the
    // two apart.
    return start_renderable_ ? start_renderable_->render().time() : 0.0f;
}

void WeatherAnimations::set_start_time(float time)
{
    if (start_renderable_)
        start_renderable_->render().set_time(time);
}

bool WeatherAnimations::end_finished() const
{
    // False also before the end animation is shown and after it is dropped, so false alone does
    // not mean that it is still playing.
    return end_renderable_ && end_renderable_->render().finished();
}

} // namespace orvel::kiln_game::ash_hollow
