/*
 * Presents one scene's resources through the engine's two loader interfaces. Each load call turns
 * the weak reference into a strong one, passes the name on unchanged and returns what the
 * resources object finds. The make functions accept a shared pointer, but the adapters store only
 * a weak one, so a screen that holds a loader does not keep the scene's resources alive.
 */
#include "game/logic/SceneResourcesLoaders.h"

#include "game/logic/SceneResourcesObject.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

SceneResourcesImageLoader::SceneResourcesImageLoader(const boost::weak_ptr<SceneResourcesObject>& resources)
    : resources_(resources)
{
}

boost::shared_ptr<Kiln::Image> SceneResourcesImageLoader::load(const std::string& name)
{
    // The strong reference lasts until the lookup has returned, so the object cannot go away
    // halfway through.
    const boost::shared_ptr<SceneResourcesObject> resources = resources_.lock();
    return resources ? resources->image(name) : boost::shared_ptr<Kiln::Image>();
}

SceneResourcesAnimationLoader::SceneResourcesAnimationLoader(
    const boost::weak_ptr<SceneResourcesObject>& resources)
    : resources_(resources)
{
}

boost::shared_ptr<orvel::kiln::a3d::Animation> SceneResourcesAnimationLoader::load(const std::string& name)
{
    const boost::shared_ptr<SceneResourcesObject> resources = resources_.lock();
    return resources ? resources->animation(name) : boost::shared_ptr<orvel::kiln::a3d::Animation>();
}

boost::shared_ptr<orvel::kiln::ImageLoader>
make_scene_resources_image_loader(const boost::shared_ptr<SceneResourcesObject>& resources)
{
    // A null pointer is accepted too: the loader made from it answers each name with an empty
    // pointer.
    return boost::make_shared<SceneResourcesImageLoader>(resources);
}

boost::shared_ptr<orvel::kiln::AnimationLoader>
make_scene_resources_animation_loader(const boost::shared_ptr<SceneResourcesObject>& resources)
{
    return boost::make_shared<SceneResourcesAnimationLoader>(resources);
}

} // namespace orvel::kiln_game::sun_vale
