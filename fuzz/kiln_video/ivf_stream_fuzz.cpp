// Feeds arbitrary bytes as an IVF file, served from memory through the
// pack-archive interface, to the stream and to a looping video image: every
// input must end in an exception from open or in the end of the frames,
// without a crash or a loop that never ends.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "kiln/video/VP8VideoImage.h"
#include "tests/kiln_base/MemoryPak.h"

namespace {

kiln_test::MemoryPak& pak()
{
    static kiln_test::MemoryPak instance;
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pak().data.assign(reinterpret_cast<const char*>(data), size);
    // A declared picture is decoded at its size, which legitimately costs
    // time and memory in proportion: large declared pictures are left out.
    if (size >= 16 && (data[13] >= 4 || data[15] >= 4))
        return 0;
    try {
        Kiln::VP8Stream stream("clip.ivf");
        Kiln::MemoryImage image;
        image.Create(stream.width() % 64, stream.height() % 64);
        for (int i = 0; i < 64 && stream.read_frame(); ++i)
            stream.copy_frame(&image);
    } catch (const std::runtime_error&) {
    }
    // Dimensions up to 65535 squared are allocated by the image, so only
    // small claimed pictures go on to the image.
    if (size >= 16 && (data[13] | data[15]) == 0) {
        try {
            Kiln::VP8VideoImage image;
            image.SetPlayMode(Kiln::VideoImage::PlayLoop);
            image.open("clip.ivf");
            image.SetClock(0.5f);
            image.SetClock(0.1f);
            image.SetClock(3.0f);
        } catch (const std::runtime_error&) {
        }
    }
    return 0;
}
