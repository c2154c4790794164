// Feeds arbitrary bytes to the animation record reader and the sound list
// reader, as the loader reads them: a damaged stream throws its failure.

#include <cstdint>
#include <sstream>
#include <string>

#include "a3d/Animation.h"
#include "a3d/AnimationLoader.h"
#include "orvel/Exception.h"
#include "orvel/IStream.h"

namespace {

template <class Read> void run(const std::string& bytes, Read read)
{
    std::stringbuf buffer(bytes);
    orvel::io::IStream in(&buffer);
    in.set_exceptions(orvel::io::Stream::failed);
    orvel::kiln::a3d::Animation animation;
    try {
        in.read_header();
        read(in, animation);
        animation.set_time(0.5f);
        animation.play_time();
    } catch (const orvel::Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    run(bytes, [](orvel::io::IStream& in, orvel::kiln::a3d::Animation& a) {
        orvel::kiln::a3d::read_animation(in, a);
    });
    run(bytes, [](orvel::io::IStream& in, orvel::kiln::a3d::Animation& a) {
        orvel::kiln::a3d::read_sound_list(in, a);
    });
    return 0;
}
