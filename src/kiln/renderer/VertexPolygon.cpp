/*
 * Cuts convex vertex polygons against bounds on single coordinates and draws what remains. The
 * template clip makes one pass for either vertex type; ClipToRect and unit_square chain four
 * passes, with two buffers taking turns as input and output. Because clip only appends, a buffer
 * has to be emptied before it becomes the output again, and only after its old vertices have been
 * read. DrawClippedFan clips a copy, while the other chains change the caller's polygon.
 */
#include "kiln/renderer/VertexPolygon.h"

#include "d3d/Device.h"

namespace Kiln {

namespace {

template <class V> float coordinate_of(const V& v, int coordinate)
{
    switch (coordinate) {
    case 0:
        return v.x;
    case 1:
        return v.y;
    case 2:
        return v.z;
    case 3:
        return v.tu;
    case 4:
        return v.tv;
    default:
        return 0;
    }
}

float lerp(float a, float b, float t)
{
    return float(static_cast<long double>(a) +
                 static_cast<long double>(t) * (static_cast<long double>(b) - a));
}

D3DCOLOR lerp_colour(D3DCOLOR a, D3DCOLOR b, float t)
{
    if (a == b)
        return a;
    D3DCOLOR out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // The channels become signed ints so that a falling one interpolates correctly: from 255
        // to 0 at t = 0.5 gives 127.5, cut to 127.
        int ca = int((a >> shift) & 0xFF);
        int cb = int((b >> shift) & 0xFF);
        int c = int(static_cast<long double>(t) * (cb - ca) + ca);
        out |= D3DCOLOR(c & 0xFF) << shift;
    }
    return out;
}

template <class V> void lerp_common(V& out, const V& a, const V& b, float t)
{
    out.x = lerp(a.x, b.x, t);
    out.y = lerp(a.y, b.y, t);
    out.z = lerp(a.z, b.z, t);
    out.tu = lerp(a.tu, b.tu, t);
    out.tv = lerp(a.tv, b.tv, t);
    out.tu2 = lerp(a.tu2, b.tu2, t);
    out.tv2 = lerp(a.tv2, b.tv2, t);
    out.diffuse = lerp_colour(a.diffuse, b.diffuse, t);
}

template <class V>
void clip(int coordinate, float bound, ClipSide side, const VertexPolygon<V>& input, VertexPolygon<V>& output)
{
    const int n = input.Count();
    // An empty polygon must not reach input[n - 1] below; a lone vertex leaves nothing either.
    if (n < 2)
        return;
    auto inside = [&](const V& v) {
        float c = coordinate_of(v, coordinate);
        // The kept range is half open, so two pieces that share a bound do not both claim a vertex
        // lying on it.
        return side == ClipSide::KeepAtLeast ? c >= bound : c < bound;
    };
    // Starting from the last vertex makes the closing edge the first one tested.
    const V* prev = &input[n - 1];
    bool prev_in = inside(*prev);
    for (int i = 0; i < n; ++i) {
        const V& cur = input[i];
        bool cur_in = inside(cur);
        // The ends lie on different sides, so their coordinates differ and the division is never
        // by zero. From x = -10 to x = 30 with bound 0, t is 10 / 40 = 0.25. The crossing goes in
        // before the current vertex, which keeps the order around the polygon.
        if (prev_in != cur_in) {
            float pc = coordinate_of(*prev, coordinate);
            float t = (bound - pc) / (coordinate_of(cur, coordinate) - pc);
            output.Append(LerpVertex(*prev, cur, t));
        }
        if (cur_in)
            output.Append(cur);
        prev = &cur;
        prev_in = cur_in;
    }
}

template <class V> void unit_square(VertexPolygon<V>& polygon)
{
    VertexPolygon<V> work;
    work.Reserve(polygon.Count());
    clip(3, 0.0f, ClipSide::KeepAtLeast, polygon, work);
    polygon.Clear();
    clip(4, 0.0f, ClipSide::KeepAtLeast, work, polygon);
    work.Clear();
    clip(3, 1.0f, ClipSide::KeepBelow, polygon, work);
    polygon.Clear();
    clip(4, 1.0f, ClipSide::KeepBelow, work, polygon);
}

} // namespace

_D3DTLVERTEX LerpVertex(const _D3DTLVERTEX& a, const _D3DTLVERTEX& b, float t)
{
    _D3DTLVERTEX out = a;
    lerp_common(out, a, b, t);
    // Only screen-space vertices have rhw, so the shared lerp_common cannot handle it.
    out.rhw = lerp(a.rhw, b.rhw, t);
    return out;
}

_D3DVERTEX LerpVertex(const _D3DVERTEX& a, const _D3DVERTEX& b, float t)
{
    _D3DVERTEX out = a;
    lerp_common(out, a, b, t);
    return out;
}

void ClipPolygon(int coordinate, float bound, ClipSide side, const TLVertexPolygon& input,
                 TLVertexPolygon& output)
{
    clip(coordinate, bound, side, input, output);
}

void ClipPolygon(int coordinate, float bound, ClipSide side, const WorldVertexPolygon& input,
                 WorldVertexPolygon& output)
{
    clip(coordinate, bound, side, input, output);
}

void ClipToRect(const Rect& rect, TLVertexPolygon& a)
{
    TLVertexPolygon b;
    clip(0, float(rect.mX), ClipSide::KeepAtLeast, a, b);
    a.Clear();
    clip(1, float(rect.mY), ClipSide::KeepAtLeast, b, a);
    b.Clear();
    clip(0, float(rect.mX + rect.mWidth), ClipSide::KeepBelow, a, b);
    a.Clear();
    clip(1, float(rect.mY + rect.mHeight), ClipSide::KeepBelow, b, a);
}

void DrawClippedFan(const Rect& rect, const TLVertexPolygon& polygon, orvel::g::d3d::Device& device)
{
    TLVertexPolygon a = polygon;
    ClipToRect(rect, a);
    if (a.Count() < 3)
        return;
    // The device reads the vertices by its current format, so this has to be right before the
    // draw.
    if (device.fvf() != orvel::g::d3d::VertexFormat<_D3DTLVERTEX>::fvf)
        device.set_fvf(orvel::g::d3d::VertexFormat<_D3DTLVERTEX>::fvf);
    // A fan of n vertices makes n - 2 triangles. Each pass adds at most one vertex to a convex
    // polygon, so a triangle ends with at most 7 vertices, or 5 triangles.
    device.draw_primitive_up(D3DPT_TRIANGLEFAN, UINT(a.Count() - 2), a.Data(), sizeof(_D3DTLVERTEX));
}

void ClipToUnitSquare(TLVertexPolygon& polygon)
{
    unit_square(polygon);
}

void ClipToUnitSquare(WorldVertexPolygon& polygon)
{
    unit_square(polygon);
}

} // namespace Kiln
