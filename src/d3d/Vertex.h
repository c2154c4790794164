#pragma once
// The vertex records of all Direct3D 2D drawing, laid out as the vertex
// buffers and DrawPrimitiveUP receive them: screen-space (already
// transformed and lit) and world-space, each with two texture-coordinate
// pairs.

#include "d3d9.h"

#include <cstddef>

struct _D3DTLVERTEX
{
    float x = 0;
    float y = 0;
    float z = 0;
    float rhw = 1;
    D3DCOLOR diffuse = 0;
    D3DCOLOR specular = 0;
    float tu = 0;
    float tv = 0;
    float tu2 = 0;
    float tv2 = 0;
};

struct _D3DVERTEX
{
    float x = 0;
    float y = 0;
    float z = 0;
    D3DCOLOR diffuse = 0;
    D3DCOLOR specular = 0;
    float tu = 0;
    float tv = 0;
    float tu2 = 0;
    float tv2 = 0;
};

static_assert(sizeof(_D3DTLVERTEX) == 40 && offsetof(_D3DTLVERTEX, tu) == 24);
static_assert(sizeof(_D3DVERTEX) == 36 && offsetof(_D3DVERTEX, tu) == 20);

namespace orvel::g::d3d {

template <class V> struct VertexFormat;

template <> struct VertexFormat<_D3DTLVERTEX>
{
    static constexpr DWORD fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2;
};

template <> struct VertexFormat<_D3DVERTEX>
{
    static constexpr DWORD fvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2;
};

static_assert(VertexFormat<_D3DTLVERTEX>::fvf == 0x2C4 && VertexFormat<_D3DVERTEX>::fvf == 0x2C2);

} // namespace orvel::g::d3d
