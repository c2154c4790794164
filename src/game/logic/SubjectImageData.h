#pragma once
// The hero's and the characters' composed pictures (subject images) as the
// game and its saved-game summary need them, declared here so that the first
// layer's characters plug in their own: the data of one subject image is
// written and read through the object stream, and pictures are composed
// from it through the game resources. The first layer installs the hooks at
// start-up, before any game exists; without them the summary keeps no
// pictures and the hero's image is not rebuilt.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {
class Image;
}

namespace orvel::io {
class IStream;
class OStream;
} // namespace orvel::io

namespace orvel::kiln_game {
class GameResources;
}

namespace orvel::kiln_game::sun_vale {

class SubjectImageData
{
public:
    virtual ~SubjectImageData() = default;
    virtual void write(orvel::io::OStream& stream) const = 0;
};

struct SubjectImageHooks
{
    // Reads one subject image's data (stream errors propagate).
    boost::function<boost::shared_ptr<SubjectImageData>(orvel::io::IStream&)> read;
    // Writes the data of a scene without an image (an empty image's data).
    boost::function<void(orvel::io::OStream&)> write_empty;
    // Composes the picture of the image with the character set, whole or only
    // the named part ("head"), through the game resources' image loader.
    boost::function<boost::shared_ptr<Kiln::Image>(const SubjectImageData&, const std::string& character_set,
                                                   const std::string& part,
                                                   const boost::shared_ptr<GameResources>&)>
        compose;
    // Builds an image of the clothing set anew (the clothing-set callback).
    boost::function<boost::shared_ptr<SubjectImageData>(const std::string& image_set,
                                                        const boost::shared_ptr<GameResources>&)>
        make;
};

// The process-wide hooks (filled by the first layer at start-up).
SubjectImageHooks& subject_image_hooks();

} // namespace orvel::kiln_game::sun_vale
