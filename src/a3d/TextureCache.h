#pragma once
// The process-wide texture cache of animations: texture path (folder and name
// without extension) to a weak pointer, under one lock held only while the
// cache is searched or changed, never while an image loads.

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {
class Image;
}

namespace orvel::kiln::a3d {

class AnimationLoaderBase;

// Mode 0 logs a missing texture, mode 1 shows a message box, other modes are silent.
boost::shared_ptr<Kiln::Image> texture_cache_load(const std::string& name, const std::string& folder,
                                                  AnimationLoaderBase& loader, int texture_mode);
void texture_cache_clear();

} // namespace orvel::kiln::a3d
