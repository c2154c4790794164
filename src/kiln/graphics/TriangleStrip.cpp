// The triangle path's dispatcher and clip stage.

#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/TriangleRasterizer.h"

#include <cmath>

namespace Kiln {

namespace {

constexpr int kPoolSize = 64;

// Crossing points made while one triangle is clipped. The clipped polygon holds pointers into this
// storage, so it stays valid only until the next ClipTriangleToRect call resets the count, and two
// threads can't clip at once.
struct ClipPool
{
    StripVertex vertices[kPoolSize];
    int count = 0;
};

ClipPool gClipPool;

struct Axis
{
    static float Get(const StripVertex* v, bool y) { return y ? v->y : v->x; }
};

// The crossing of edge O-I with the plane, computed from the outside end O.
const StripVertex* Intersect(const StripVertex* o, const StripVertex* i, float plane, bool onY)
{
    // A full pool yields null, and ClipPass then leaves that crossing out of the polygon.
    if (gClipPool.count >= kPoolSize)
        return nullptr;
    StripVertex* n = &gClipPool.vertices[gClipPool.count++];
    const float oc = Axis::Get(o, onY), ic = Axis::Get(i, onY);
    // One end lies strictly beyond the plane and the other doesn't, so the divisor isn't zero.
    // Starting from the outside end whichever way the edge runs gives two triangles sharing it the
    // same crossing, bit for bit.
    const float t = (plane - oc) / (ic - oc);
    n->x = o->x + (i->x - o->x) * t;
    n->y = o->y + (i->y - o->y) * t;
    n->u = o->u + (i->u - o->u) * t;
    n->v = o->v + (i->v - o->v) * t;
    uint32_t color = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float oc8 = float((o->color >> shift) & 0xFF), ic8 = float((i->color >> shift) & 0xFF);
        // Each byte is interpolated alone and truncated: from 255 to 0 at t = 0.25 gives 191.25,
        // stored as 191.
        const int ch = SaturateToInt32(oc8 + t * (ic8 - oc8));
        color |= uint32_t(ch & 0xFF) << shift;
    }
    n->color = color;
    return n;
}

// One pass against one plane; outside when (c < plane) for the low sides,
// (c > plane) for the high sides.
int ClipPass(const StripVertex** in, const StripVertex** out, float plane, bool onY, bool high)
{
    int n = 0;
    while (in[n])
        ++n;
    int written = 0;
    auto outside = [&](const StripVertex* v) {
        const float c = Axis::Get(v, onY);
        return high ? c > plane : c < plane;
    };
    // Stopping at kPoolSize - 2 leaves room for the two entries one edge can add and for the
    // closing null.
    for (int k = 0; k < n && written < kPoolSize - 2; ++k) {
        const StripVertex* p = in[k];
        const StripVertex* q = in[(k + 1) % n];
        const bool po = outside(p), qo = outside(q);
        // Each edge emits its kept start, then its crossing, which preserves the winding. With
        // left plane 0, (-10,0), (10,0), (10,20) becomes (0,0), (10,0), (10,20), (0,10). An edge
        // wholly outside emits nothing.
        if (!po && !qo) {
            out[written++] = p;
        } else if (po && !qo) {
            if (const StripVertex* c = Intersect(p, q, plane, onY))
                out[written++] = c;
        } else if (!po && qo) {
            out[written++] = p;
            if (const StripVertex* c = Intersect(q, p, plane, onY))
                out[written++] = c;
        }
    }
    out[written] = nullptr;
    return written;
}

} // namespace

int32_t SaturateToInt32(double value)
{
    // NaN and out-of-range values are caught first because converting them to int32_t is
    // undefined; the rest truncate toward zero.
    if (std::isnan(value))
        return 0;
    if (value <= -2147483648.0)
        return INT32_MIN;
    if (value >= 2147483647.0)
        return INT32_MAX;
    return int32_t(value);
}

// Runs the four planes in turn, swapping the two local lists, with the last pass writing to out.
// That array needs kPoolSize entries, and its pointers may refer to the caller's vertices as well
// as the pool. A result below 3 means nothing to draw.
int ClipTriangleToRect(const StripVertex* const triangle[3], const StripVertex** out, float left, float right,
                       float top, float bottom)
{
    const StripVertex* a[kPoolSize];
    const StripVertex* b[kPoolSize];
    a[0] = triangle[0];
    a[1] = triangle[1];
    a[2] = triangle[2];
    a[3] = nullptr;
    gClipPool.count = 0;
    if (ClipPass(a, b, left, false, false) < 3)
        return out[0] = nullptr, 0;
    if (ClipPass(b, a, right, false, true) < 3)
        return out[0] = nullptr, 0;
    if (ClipPass(a, b, top, true, false) < 3)
        return out[0] = nullptr, 0;
    return ClipPass(b, out, bottom, true, true);
}

void RasterizeTriangleStrip(const StripVertex* vertices, int count, MemoryImage* texture, const Color& color,
                            int drawMode, const Rect& clip, void* dest, int pitch, int destWidth,
                            int destHeight, int formatCode, bool filter, bool vertexColors)
{
    if (drawMode != 0)
        return;
    const Rect inside = clip.Intersection(Rect(0, 0, destWidth, destHeight));
    if (inside.mWidth <= 0 || inside.mHeight <= 0 || !dest)
        return;
    // The clip planes sit on the last pixel's coordinate while bounds ends one past it: x 10 with
    // width 20 gives planes 10 and 29, but bounds 10 to 30.
    const float left = float(inside.mX), right = float(inside.mX + inside.mWidth - 1);
    const float top = float(inside.mY), bottom = float(inside.mY + inside.mHeight - 1);
    const RasterBounds bounds{inside.mX, inside.mY, inside.mX + inside.mWidth, inside.mY + inside.mHeight};

    // The bits gathered here form the index into gTriangleRasterizers, so one routine serves the
    // whole strip.
    int options = 0;
    if (color != Color::White())
        options |= TRI_MODULATE;
    if (vertexColors)
        options |= TRI_VERTEX_COLORS;
    if (filter)
        options |= TRI_FILTER;
    RasterTexture rasterTexture;
    float texWidth = 0, texHeight = 0;
    if (texture) {
        // Must come before mHasAlpha and mHasTrans are read below. Filtering also selects blending
        // for an opaque texture.
        texture->UpdateAlphaFlags();
        options |= TRI_TEXTURED;
        if (texture->mHasAlpha || texture->mHasTrans || filter)
            options |= TRI_BLEND;
        rasterTexture.texels = texture->GetBits();
        rasterTexture.width = texture->GetWidth();
        rasterTexture.count = int32_t(int64_t(texture->GetWidth()) * texture->GetHeight());
        texWidth = float(texture->GetWidth());
        texHeight = float(texture->GetHeight());
        if (!rasterTexture.texels || rasterTexture.count <= 0)
            return;
    } else {
        // Without a texture there is nothing to filter, so the bit is dropped from the index.
        options &= ~TRI_FILTER;
    }
    switch (formatCode) {
    case 0x888:
        options |= TRI_FORMAT_888;
        break;
    case 0x565:
        options |= TRI_FORMAT_565;
        break;
    case 0x555:
        options |= TRI_FORMAT_555;
        break;
    default:
        break;
    }
    const RasterColor rasterColor{color.mAlpha, color.mRed, color.mGreen, color.mBlue};
    const TriangleRasterizer rasterizer = gTriangleRasterizers[options];
    if (count < 3)
        return;

    for (int k = 0; k + 2 < count; ++k) {
        const StripVertex* tri[3] = {&vertices[k], &vertices[k + 1], &vertices[k + 2]};
        // Odd triangles swap their last two vertices to keep one winding along the strip: four
        // vertices give (0,1,2) and (1,3,2).
        if (k & 1)
            std::swap(tri[1], tri[2]);
        const StripVertex* poly[kPoolSize];
        const int n = ClipTriangleToRect(tri, poly, left, right, top, bottom);
        if (n < 3)
            continue;
        FixedVertex fixed[kPoolSize];
        for (int i = 0; i < n; ++i) {
            const StripVertex& s = *poly[i];
            FixedVertex& f = fixed[i];
            // Positions become 16.16 fixed point, 1.5 becoming 98304. Texture coordinates are
            // first scaled to texels, so u = 0.5 on a 64-wide texture becomes 32 << 16.
            f.x = SaturateToInt32(double(s.x) * 65536.0);
            f.y = SaturateToInt32(double(s.y) * 65536.0);
            if (texture) {
                f.u = SaturateToInt32(double(s.u * texWidth) * 65536.0);
                f.v = SaturateToInt32(double(s.v * texHeight) * 65536.0);
            }
            if (vertexColors) {
                f.alpha = int32_t((s.color >> 24) << 16);
                f.red = int32_t(((s.color >> 16) & 0xFF) << 16);
                f.green = int32_t(((s.color >> 8) & 0xFF) << 16);
                f.blue = int32_t((s.color & 0xFF) << 16);
            }
        }
        // A null table entry means this option mix draws nothing.
        if (!rasterizer)
            continue;
        // Clipping a triangle to a rectangle leaves it convex, so a fan from vertex 0 covers it:
        // five vertices give (0,1,2), (0,2,3), (0,3,4).
        FixedVertex fan[3];
        fan[0] = fixed[0];
        for (int i = 2; i < n; ++i) {
            fan[1] = fixed[i - 1];
            fan[2] = fixed[i];
            rasterizer(fan, dest, pitch, &rasterTexture, &rasterColor, &bounds);
        }
    }
}

} // namespace Kiln
