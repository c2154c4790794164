#pragma once
// Internal to the software triangle path: span loops that draw eight pixels
// at a time where the processor allows, with the per-pixel rules' exact
// results. Each returns how many pixels it drew from the span's start (all
// or none); the caller draws the rest one at a time.

#include "kiln/graphics/TriangleRasterizer.h"

#include <cstdint>

namespace Kiln {

// Whether the AVX2 spans run (set at start from the processor); tests switch
// it off to compare them with the per-pixel loop.
bool& UseAvx2TriangleSpans();

// Textured, filtered and blended into 32-bit ARGB, neither modulated nor
// vertex-coloured: count pixels from d, texture coordinates (u, v) in 16.16
// (already moved back half a texel) stepping by (du, dv), wrapping in 32 bits.
int FilteredBlendSpan8888Avx2(uint32_t* d, int count, int32_t u, int32_t v, int32_t du, int32_t dv,
                              const RasterTexture* tex);

} // namespace Kiln
