// Feeds arbitrary bytes to the animation record reader and the sound list
// reader, as the loader reads them: a damaged stream throws its failure.
// The records are read twice, by the stream's readers over a string buffer
// and taken from the bytes in memory as the loader takes them; both must
// leave the same animation and the same failure.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "a3d/Animation.h"
#include "a3d/AnimationBytes.h"
#include "a3d/AnimationLoader.h"
#include "orvel/Exception.h"
#include "orvel/IStream.h"
#include "tests/a3d/AnimationText.h"

namespace {

// What the reading left: the animation after it was played, and the failure.
template <class Read> std::string run(std::streambuf& buffer, Read read)
{
    orvel::io::IStream in(&buffer);
    in.set_exceptions(orvel::io::Stream::failed);
    orvel::kiln::a3d::Animation animation;
    std::string failure;
    try {
        in.read_header();
        read(in, animation);
        animation.set_time(0.5f);
        animation.play_time();
    } catch (const orvel::Exception& e) {
        failure = e.what();
    }
    return a3dtest::AnimationText().of(animation) + failure;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto records = [](orvel::io::IStream& in, orvel::kiln::a3d::Animation& a) {
        orvel::kiln::a3d::read_animation(in, a);
    };
    std::stringbuf general(bytes);
    orvel::kiln::a3d::AnimationBytes memory;
    memory.assign(bytes);
    if (run(general, records) != run(memory, records))
        std::abort();
    std::stringbuf list(bytes);
    run(list, [](orvel::io::IStream& in, orvel::kiln::a3d::Animation& a) {
        orvel::kiln::a3d::read_sound_list(in, a);
    });
    return 0;
}
