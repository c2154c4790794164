#pragma once
// The callers' textured-triangle vertex: a destination position, texture
// coordinates running 0.0 to 1.0 across the texture, and a vertex colour
// (0xAARRGGBB; 0 means the vertex has no colour of its own). The Direct3D
// paths also read the depth and reciprocal w (screen-space triangles), the
// depth alone (world-space triangles), and the second stage's texture
// coordinates; the software path reads only x, y, u, v and the colour.
// The later fields come last so that a caller that lists only the first
// five in an initialiser gets the 2D defaults for the rest.

#include <cstdint>

namespace Kiln {

struct TriVertex
{
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;
    uint32_t color = 0;
    float z = 0;
    float rhw = 1;
    float su = 0;
    float sv = 0;
};

} // namespace Kiln
