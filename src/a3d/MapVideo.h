#pragma once
// Videos shown by texture maps. The video module installs the factory that
// opens them; without one a map never shows a video and keeps its texture.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {
class Image;
}

namespace orvel::kiln::a3d {

class MapVideo
{
public:
    virtual ~MapVideo() = default;
    // The image the video decodes into; drawn like any texture.
    virtual boost::shared_ptr<Kiln::Image> image() = 0;
    // Length in seconds.
    virtual float length() = 0;
    // Moves playback to the animation time.
    virtual void set_time(float seconds) = 0;
    virtual void set_alpha_mode(bool alpha) = 0;
};

struct MapVideoRequest
{
    std::string path;   // folder + video name
    bool theora = true; // ".ogv", else VP8 (".ivf")
    bool loop = false;  // play mode 3
    bool alpha = false; // decoded as an alpha source
};

using MapVideoFactory = boost::function<boost::shared_ptr<MapVideo>(const MapVideoRequest&)>;

// Installs (or, with an empty function, removes) the factory. Main thread, at start-up.
void set_map_video_factory(const MapVideoFactory& factory);
const MapVideoFactory& map_video_factory();

} // namespace orvel::kiln::a3d
