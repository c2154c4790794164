#pragma once
// The conversions of a planar 4:2:0 picture (luma and two half-size chroma
// planes, each with its own stride) into 32-bit pixels, with the process's
// YCbCr tables. Odd widths and heights are whole: the last column or row
// uses the chroma sample that covers it.

#include <cstdint>

namespace Kiln {

struct YuvPlanes
{
    const uint8_t* y = nullptr;
    const uint8_t* u = nullptr;
    const uint8_t* v = nullptr;
    int yStride = 0;
    int uStride = 0;
    int vStride = 0;
    int width = 0;
    int height = 0;
};

// The vector form the conversions use: AVX2 where the processor has it, else
// SSE2 (the build's baseline); the tables alone for None. AVX-512 (its
// byte-wise instructions) is used only when set here: see best_vectors in
// YuvToArgb.cpp. Every form gives every pixel the tables give it. Set once at
// start; tests switch it to compare the forms.
enum class YuvVectors
{
    None,
    Sse2,
    Avx2,
    Avx512,
};
YuvVectors& yuv_vectors();

// Writes blue, green and red of each pixel and keeps its alpha byte. pitch in
// bytes.
void yuv_to_rgb(const YuvPlanes& planes, uint32_t* pixels, int pitch);
// Writes only each pixel's alpha byte, the value blue would get.
void yuv_to_alpha(const YuvPlanes& planes, uint32_t* pixels, int pitch);

} // namespace Kiln
