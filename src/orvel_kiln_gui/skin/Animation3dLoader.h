#pragma once
// orvel::kiln::Animation3dLoader: resolves a 3D animation by name for the
// controls whose animations are editable properties. The owner of the names
// (a screen, the game's resource layer) implements it. Main thread only.

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln {

namespace a3d {
class Animation;
}

class Animation3dLoader
{
public:
    virtual ~Animation3dLoader() = default;
    // Empty when there is no such animation.
    virtual boost::shared_ptr<a3d::Animation> load(const std::string& name) = 0;
};

} // namespace orvel::kiln
