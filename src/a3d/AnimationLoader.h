#pragma once
// Finding and reading animations: the ".a3d" record and the ".snd" sound
// list beside it, with the numbered variants of each listed sound. Files are
// only read; the program never writes them.

#include "a3d/AnimationLoaderBase.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::io {
class IStream;
}

namespace orvel::kiln::a3d {

class Animation;

// The application's shared image of the path (the group resource manager's
// image resource); holds no state.
class DefaultAnimationLoader final : public AnimationLoaderBase
{
public:
    boost::shared_ptr<Kiln::Image> load_image(const std::string& path) override;
};

// Fills `animation` from the ".a3d" file at `path` and the ".snd" file
// beside it. False when the ".a3d" file does not exist or cannot be opened.
// A damaged stream throws orvel::io::Failure and leaves the animation partly
// filled: callers that must keep a good animation load into a fresh one.
bool load_animation_file(Animation& animation, const std::string& path, int texture_mode,
                         AnimationLoaderBase& loader);
boost::shared_ptr<Animation> load_animation(const std::string& path, int texture_mode,
                                            AnimationLoaderBase& loader);
boost::shared_ptr<Animation> load_animation(const std::string& path, int texture_mode);
boost::shared_ptr<Animation> load_animation(const std::string& path);
bool reload_animation(Animation& animation, const std::string& path, int texture_mode);

void read_animation(io::IStream& stream, Animation& animation);
void read_sound_list(io::IStream& stream, Animation& animation);

} // namespace orvel::kiln::a3d
