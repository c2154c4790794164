#pragma once
// Convex polygons of Direct3D vertices and their Sutherland-Hodgman
// clipping: a screen-space polygon against a clip rectangle before it is
// drawn as a fan, and a textured triangle against the unit square of one
// texture piece. Polygons live on the stack of one drawing call; up to 100
// vertices need no heap block.

#include "d3d/Vertex.h"
#include "kiln/base/Rect.h"

#include <memory>

namespace orvel::g::d3d {
class Device;
}

namespace Kiln {

template <class V> class VertexPolygon
{
public:
    static constexpr int inline_capacity = 100;

    VertexPolygon() = default;
    VertexPolygon(const VertexPolygon& other) { *this = other; }
    VertexPolygon& operator=(const VertexPolygon& other)
    {
        if (this != &other) {
            mCount = 0;
            Reserve(other.mCount);
            for (int i = 0; i < other.mCount; ++i)
                mData[i] = other.mData[i];
            mCount = other.mCount;
        }
        return *this;
    }

    // Raises the capacity to n (only when larger), keeping the vertices.
    void Reserve(int n)
    {
        if (n <= mCapacity)
            return;
        auto block = std::make_unique<V[]>(size_t(n));
        for (int i = 0; i < mCount; ++i)
            block[i] = mData[i];
        mHeap = std::move(block);
        mData = mHeap.get();
        mCapacity = n;
    }
    void Append(const V& v)
    {
        if (mCount == mCapacity)
            Reserve(mCapacity * 2);
        mData[mCount++] = v;
    }
    // Empties the polygon; the capacity stays.
    void Clear() { mCount = 0; }

    int Count() const { return mCount; }
    int Capacity() const { return mCapacity; }
    bool OnHeap() const { return mHeap != nullptr; }
    V& operator[](int i) { return mData[i]; }
    const V& operator[](int i) const { return mData[i]; }
    const V* Data() const { return mData; }

private:
    V mInline[inline_capacity];
    std::unique_ptr<V[]> mHeap;
    V* mData = mInline;
    int mCount = 0;
    int mCapacity = inline_capacity;
};

using TLVertexPolygon = VertexPolygon<_D3DTLVERTEX>;
using WorldVertexPolygon = VertexPolygon<_D3DVERTEX>;

// Coordinates by number: 0 x, 1 y, 2 z, 3 u, 4 v (first pair); any other
// number reads 0.
enum class ClipSide
{
    KeepAtLeast, // inside when the coordinate >= bound
    KeepBelow,   // inside when the coordinate < bound
};

// The point at t from a to b: every float field interpolated, the diffuse
// colour per channel (truncated) when the ends differ, the specular a's.
_D3DTLVERTEX LerpVertex(const _D3DTLVERTEX& a, const _D3DTLVERTEX& b, float t);
_D3DVERTEX LerpVertex(const _D3DVERTEX& a, const _D3DVERTEX& b, float t);

// One pass; the surviving polygon is appended to output.
void ClipPolygon(int coordinate, float bound, ClipSide side, const TLVertexPolygon& input,
                 TLVertexPolygon& output);
void ClipPolygon(int coordinate, float bound, ClipSide side, const WorldVertexPolygon& input,
                 WorldVertexPolygon& output);

// Clips to x in [R.x, R.x + R.width) and y likewise, and draws what is left
// (3 vertices or more) as a triangle fan of screen-space vertices.
void DrawClippedFan(const Rect& rect, const TLVertexPolygon& polygon, orvel::g::d3d::Device& device);
// Clips in place to 0 <= u < 1 and 0 <= v < 1.
void ClipToUnitSquare(TLVertexPolygon& polygon);
void ClipToUnitSquare(WorldVertexPolygon& polygon);
// The four passes of DrawClippedFan without the drawing; the result is in
// polygon.
void ClipToRect(const Rect& rect, TLVertexPolygon& polygon);

} // namespace Kiln
