#pragma once
// The scene's resources presented as the engine's image and animation
// loaders, for the screens, controls, spots and renderables that take one.
// The adapters observe the resources object weakly: one kept past its scene
// gives empty pointers from then on. Main thread only.

#include "kiln/fonts/TextMarkup.h"
#include "orvel_kiln_gui/skin/AnimationLoader.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <string>

namespace orvel::kiln_game::sun_vale {

class SceneResourcesObject;

class SceneResourcesImageLoader : public orvel::kiln::ImageLoader
{
public:
    explicit SceneResourcesImageLoader(const boost::weak_ptr<SceneResourcesObject>& resources);
    using orvel::kiln::ImageLoader::load;
    boost::shared_ptr<Kiln::Image> load(const std::string& name) override;

private:
    boost::weak_ptr<SceneResourcesObject> resources_;
};

class SceneResourcesAnimationLoader : public orvel::kiln::AnimationLoader
{
public:
    explicit SceneResourcesAnimationLoader(const boost::weak_ptr<SceneResourcesObject>& resources);
    boost::shared_ptr<orvel::kiln::a3d::Animation> load(const std::string& name) override;

private:
    boost::weak_ptr<SceneResourcesObject> resources_;
};

boost::shared_ptr<orvel::kiln::ImageLoader>
make_scene_resources_image_loader(const boost::shared_ptr<SceneResourcesObject>& resources);
boost::shared_ptr<orvel::kiln::AnimationLoader>
make_scene_resources_animation_loader(const boost::shared_ptr<SceneResourcesObject>& resources);

} // namespace orvel::kiln_game::sun_vale
