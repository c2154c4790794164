// The vector forms of the YUV conversions against the table conversion,
// every byte of the target compared: random pictures of odd and even sizes
// with padded strides and pitches at every alignment, and every luma, blue
// and red chroma combination.

#include "kiln/video/YuvToArgb.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using Kiln::YuvPlanes;
using Kiln::YuvVectors;

// The forms this processor runs besides the tables, whichever of them the
// conversions chose.
std::vector<YuvVectors> vector_forms()
{
#if defined(__SSE2__) && defined(__x86_64__)
    std::vector<YuvVectors> forms = {YuvVectors::Sse2};
    if (__builtin_cpu_supports("avx2"))
        forms.push_back(YuvVectors::Avx2);
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
        forms.push_back(YuvVectors::Avx512);
    return forms;
#else
    return {};
#endif
}

// Restores the form chosen at start.
struct FormScope
{
    YuvVectors saved = Kiln::yuv_vectors();
    explicit FormScope(YuvVectors form) { Kiln::yuv_vectors() = form; }
    ~FormScope() { Kiln::yuv_vectors() = saved; }
};

struct Picture
{
    std::vector<uint8_t> y, u, v;
    YuvPlanes planes;
};

Picture random_picture(std::mt19937& random, int width, int height)
{
    Picture p;
    const int chroma_width = (width + 1) / 2, chroma_height = (height + 1) / 2;
    p.planes.width = width;
    p.planes.height = height;
    p.planes.yStride = width + int(random() % 40);
    p.planes.uStride = chroma_width + int(random() % 20);
    p.planes.vStride = chroma_width + int(random() % 20);
    auto fill = [&random](std::vector<uint8_t>& plane, size_t size) {
        plane.resize(size);
        for (uint8_t& b : plane)
            b = uint8_t(random());
    };
    fill(p.y, size_t(p.planes.yStride) * size_t(height));
    fill(p.u, size_t(p.planes.uStride) * size_t(chroma_height));
    fill(p.v, size_t(p.planes.vStride) * size_t(chroma_height));
    p.planes.y = p.y.data();
    p.planes.u = p.u.data();
    p.planes.v = p.v.data();
    return p;
}

// The target after the conversion in the form: pitch in bytes, the target
// first filled with `seed`'s bytes (kept alpha and padding must survive)
// and starting `offset` pixels into its block (the forms align their
// stores to the target).
std::vector<uint8_t> converted(const YuvPlanes& planes, int pitch, YuvVectors form, bool alpha, uint32_t seed,
                               int offset = 0)
{
    std::vector<uint8_t> target(size_t(pitch) * size_t(planes.height) + 4 * size_t(offset) + 3);
    std::mt19937 bytes(seed);
    for (uint8_t& b : target)
        b = uint8_t(bytes());
    FormScope scope(form);
    uint32_t* pixels = reinterpret_cast<uint32_t*>(target.data()) + offset;
    if (alpha)
        Kiln::yuv_to_alpha(planes, pixels, pitch);
    else
        Kiln::yuv_to_rgb(planes, pixels, pitch);
    return target;
}

TEST(YuvToArgb, VectorFormsMatchTheTablesOnRandomPictures)
{
    std::mt19937 random(20240);
    const int widths[] = {1,  2,  3,  15, 16, 17, 30, 31,  32,  33,  34,  35,  36,  47,  63, 64,
                          65, 66, 67, 79, 95, 96, 97, 127, 128, 129, 130, 131, 161, 193, 289};
    for (int width : widths)
        for (int height = 1; height <= 6; ++height)
            for (bool alpha : {false, true}) {
                const Picture p = random_picture(random, width, height);
                const int pitch = width * 4 + 4 * int(random() % 5);
                const uint32_t seed = uint32_t(random());
                const int offset = int(random() % 8);
                const std::vector<uint8_t> expected =
                    converted(p.planes, pitch, YuvVectors::None, alpha, seed, offset);
                for (YuvVectors form : vector_forms())
                    ASSERT_EQ(converted(p.planes, pitch, form, alpha, seed, offset), expected)
                        << "form " << int(form) << " width " << width << " height " << height << " alpha "
                        << alpha << " offset " << offset;
            }
}

// Every luma value with every pair of chroma values: for each red chroma a
// picture whose chroma rows hold every blue chroma, each 2x2 block four luma
// values, 64 blocks a chroma value.
TEST(YuvToArgb, VectorFormsMatchTheTablesForEveryValue)
{
    const int width = 512, height = 128;
    Picture p;
    p.y.resize(size_t(width) * height);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            p.y[size_t(row) * width + size_t(x)] = uint8_t(row * 2 + (x & 1));
    p.u.resize(size_t(width / 2) * (height / 2));
    for (size_t i = 0; i < p.u.size(); ++i)
        p.u[i] = uint8_t(i % (width / 2));
    p.v.resize(p.u.size());
    p.planes = {p.y.data(), p.u.data(), p.v.data(), width, width / 2, width / 2, width, height};
    for (int v = 0; v < 256; ++v) {
        std::fill(p.v.begin(), p.v.end(), uint8_t(v));
        for (bool alpha : {false, true}) {
            if (alpha && v > 0)
                continue; // the alpha byte does not depend on the red chroma
            const std::vector<uint8_t> expected = converted(p.planes, width * 4, YuvVectors::None, alpha, 7);
            for (YuvVectors form : vector_forms())
                ASSERT_EQ(converted(p.planes, width * 4, form, alpha, 7), expected)
                    << "form " << int(form) << " red chroma " << v;
        }
    }
}

} // namespace
