#pragma once
// orvel::kiln::AnimationLoader: resolves a 3D animation by name for the
// controls, screens and renderables of the game layers, which are handed one
// by the owner of the names (a scene's resources, an intro). Main thread only.

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln {

namespace a3d {
class Animation;
}

class AnimationLoader
{
public:
    virtual ~AnimationLoader() = default;
    // Empty when there is no animation of that name.
    virtual boost::shared_ptr<a3d::Animation> load(const std::string& name) = 0;
};

} // namespace orvel::kiln
