#pragma once
// Plugs the layered character image into the generic game: the saved-game
// summary and the game read, write and compose SubjectImage data through
// SubjectImageHooks, and a rebuilt scene gives its hero a new image dressed
// by the clothing-set callback. Installed once at start-up, before any game
// exists.
#include <boost/function.hpp>

#include <string>

namespace orvel::kiln {
class ImageLoader;
}

namespace orvel::kiln_game::sun_vale {

class SubjectImage;

// Dresses a new hero image in the clothes of a set (the clothing catalogue
// installs it); arguments: the set name, the loader of the session's
// images, the image.
using ClothingSetCallback =
    boost::function<void(const std::string&, orvel::kiln::ImageLoader*, SubjectImage&)>;
ClothingSetCallback& clothing_set_callback();

void install_subject_image_hooks();

} // namespace orvel::kiln_game::sun_vale
