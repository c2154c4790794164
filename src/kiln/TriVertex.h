#pragma once
// The callers' textured-triangle vertex: a destination position, texture
// coordinates running 0.0 to 1.0 across the texture, and a vertex colour
// (0xAARRGGBB; 0 means the vertex has no colour of its own).

#include <cstdint>

namespace Kiln {

struct TriVertex
{
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;
    uint32_t color = 0;
};

} // namespace Kiln
