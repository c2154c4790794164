// Decodes the input as a picture file. The first byte picks the reader
// (TGA, JPEG, GIF, PNG, WebP, JPEG 2000); the rest is the file. A refusal is
// the expected answer to garbage; a crash, a read or write out of bounds, a
// hang or a huge allocation is a fault.

#include "kiln/graphics/ImageLib.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

const char* const extensions[] = {".tga", ".jpg", ".gif", ".png", ".webp", ".j2k"};

std::string scratch_path(const char* extension)
{
    return "/tmp/fuzz_image_loader_" + std::to_string(::getpid()) + extension;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static bool codec_loaded = (ImageLib::LoadJ2KCodec(), true);
    (void)codec_loaded;
    const char* extension = extensions[data[0] % std::size(extensions)];
    std::string path = scratch_path(extension);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    if (size > 1)
        std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);
    ImageLib::ImagePtr image = ImageLib::LoadImageFile(path, false);
    if (image) {
        // Touch every pixel so that a short buffer shows.
        volatile uint32_t sum = 0;
        for (int64_t i = 0; i < int64_t(image->mWidth) * image->mHeight; ++i)
            sum = sum + image->mBits[size_t(i)];
    }
    std::remove(path.c_str());
    return 0;
}
