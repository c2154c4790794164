#pragma once
// How the texture maps of an animation get their images while it loads.

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {
class Image;
}

namespace orvel::kiln::a3d {

class AnimationLoaderBase
{
public:
    virtual ~AnimationLoaderBase() = default;
    // The image of a path given without extension, or null.
    virtual boost::shared_ptr<Kiln::Image> load_image(const std::string& path) = 0;
};

} // namespace orvel::kiln::a3d
