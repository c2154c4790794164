/*
 * Checks polygon clipping, vertex interpolation and polygon storage growth with small
 * hand-computed shapes. The two helpers build vertices and polygons, which then go through the
 * clipping functions, some working in place and one writing to a separate output polygon. Counts
 * are asserted before vertices are indexed, so a wrong clip fails instead of reading past the end.
 */
#include "kiln/renderer/VertexPolygon.h"

#include <gtest/gtest.h>

namespace {

using Kiln::ClipSide;
using Kiln::TLVertexPolygon;

_D3DTLVERTEX vertex(float x, float y, float u = 0, float v = 0, D3DCOLOR colour = 0xFFFFFFFF)
{
    _D3DTLVERTEX out;
    out.x = x;
    out.y = y;
    out.tu = u;
    out.tv = v;
    out.diffuse = colour;
    return out;
}

TLVertexPolygon polygon(std::initializer_list<_D3DTLVERTEX> vertices)
{
    TLVertexPolygon p;
    for (const auto& v : vertices)
        p.Append(v);
    return p;
}

TEST(VertexPolygon, RectangleClipping)
{
    // Position and size, not two corners: both axes run from 10 to 30.
    const Kiln::Rect rect(10, 10, 20, 20);
    // Inside: unchanged, in order.
    TLVertexPolygon inside = polygon({vertex(11, 11), vertex(20, 12), vertex(15, 25)});
    TLVertexPolygon clipped = inside;
    Kiln::ClipToRect(rect, clipped);
    ASSERT_EQ(clipped.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(clipped[i].x, inside[i].x);
        EXPECT_EQ(clipped[i].y, inside[i].y);
    }

    TLVertexPolygon outside = polygon({vertex(0, 0), vertex(5, 0), vertex(0, 5)});
    Kiln::ClipToRect(rect, outside);
    EXPECT_EQ(outside.Count(), 0);

    // A vertex on the lower bound is in, on the upper bound out.
    TLVertexPolygon edge;
    edge.Append(vertex(10, 15));
    edge.Append(vertex(30, 15));
    TLVertexPolygon kept;
    Kiln::ClipPolygon(0, 10, ClipSide::KeepAtLeast, edge, kept);
    EXPECT_EQ(kept.Count(), 2);
    kept.Clear();
    Kiln::ClipPolygon(0, 30, ClipSide::KeepBelow, edge, kept);
    // Edges (30, 10) and (10, 30): an intersection, the vertex at 10, an
    // intersection; the vertex at 30 itself is out.
    ASSERT_EQ(kept.Count(), 3);
    EXPECT_EQ(kept[0].x, 30);
    EXPECT_EQ(kept[1].x, 10);
    EXPECT_EQ(kept[2].x, 30);

    // A big square becomes the rectangle.
    TLVertexPolygon big = polygon({vertex(0, 0), vertex(100, 0), vertex(100, 100), vertex(0, 100)});
    Kiln::ClipToRect(rect, big);
    ASSERT_EQ(big.Count(), 4);
    // t is a float, so the corners land within a float step of the bounds.
    for (int i = 0; i < 4; ++i) {
        // Picks the nearer bound, so the loop does not depend on which corner the clipped polygon
        // starts with.
        EXPECT_NEAR(big[i].x, big[i].x < 20 ? 10 : 30, 1e-5);
        EXPECT_NEAR(big[i].y, big[i].y < 20 ? 10 : 30, 1e-5);
    }
}

TEST(VertexPolygon, UnitSquareAndColours)
{
    TLVertexPolygon square = polygon({vertex(0, 0, -0.5f, -0.5f), vertex(1, 0, 0.5f, -0.5f),
                                      vertex(1, 1, 0.5f, 0.5f), vertex(0, 1, -0.5f, 0.5f)});
    // Texture coordinates run from -0.5 to 0.5, so each cut falls halfway along an edge, at
    // exactly 0. That is why plain equality works here.
    Kiln::ClipToUnitSquare(square);
    ASSERT_EQ(square.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(square[i].tu == 0 || square[i].tu == 0.5f);
        EXPECT_TRUE(square[i].tv == 0 || square[i].tv == 0.5f);
    }

    _D3DTLVERTEX mid = Kiln::LerpVertex(vertex(0, 0, 0, 0, 0xFF0000FF), vertex(2, 4, 1, 1, 0xFF00FF00), 0.5f);
    // Channels blend separately and drop the fraction: green and blue both reach 127.5, stored as
    // 7F, while alpha stays FF.
    EXPECT_EQ(mid.diffuse, 0xFF007F7Fu);
    EXPECT_EQ(mid.x, 1);
    EXPECT_EQ(mid.y, 2);

    _D3DVERTEX a, b;
    b.x = 4;
    b.tu = 2;
    // Relies on default-constructed vertices starting at zero: 0 + 0.25 * 4 = 1 and 0 + 0.25 * 2 =
    // 0.5.
    _D3DVERTEX w = Kiln::LerpVertex(a, b, 0.25f);
    EXPECT_EQ(w.x, 1);
    EXPECT_EQ(w.tu, 0.5f);
}

TEST(VertexPolygon, GrowsOntoTheHeapPastAHundred)
{
    TLVertexPolygon p;
    for (int i = 0; i < 100; ++i)
        p.Append(vertex(float(i), 0));
    EXPECT_FALSE(p.OnHeap());
    p.Append(vertex(100, 0));
    EXPECT_TRUE(p.OnHeap());
    EXPECT_EQ(p.Capacity(), 200);
    for (int i = 0; i < 101; ++i)
        ASSERT_EQ(p[i].x, float(i));
    // Clearing drops the vertices but keeps the enlarged buffer.
    p.Clear();
    EXPECT_EQ(p.Capacity(), 200);
}

} // namespace
