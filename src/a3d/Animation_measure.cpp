/*
 * Measures and probes an animation at a given time: the bounds of its chunks, the colour of one
 * pixel, or the object a line hits. get_pixel uses the bounds as an early way out, then draws the
 * animation shifted so that the asked point falls on the first pixel of a 2 x 2 target. pick works
 * on the untransformed chunks instead, testing their triangles in local space and sampling the
 * texture at each hit.
 */
#include "a3d/Animation.h"

#include "d3d/Device.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/renderer/D3DInterface.h"
#include "kiln/renderer/RTImage.h"
#include "orvel/Profiler.h"

#include <algorithm>
#include <cmath>

namespace orvel::kiln::a3d {

using math::Matrix4;
using math::Vec3;

namespace {

// Null chunks are skipped, and with none left the default Rect is returned. Chunks that hold no
// vertices at all leave an inverted box, left above right, which get_pixel rejects.
template <class Chunks> Animation::Rect bounds(const Chunks& chunks)
{
    Animation::Rect r;
    bool any = false;
    float l = g::largest_float, t = g::largest_float, rt = -g::largest_float, b = -g::largest_float;
    for (const auto& c : chunks) {
        if (!c)
            continue;
        any = true;
        for (const auto& v : c->vertices) {
            l = std::min(l, v.x);
            t = std::min(t, v.y);
            rt = std::max(rt, v.x);
            b = std::max(b, v.y);
        }
    }
    if (any)
        r = {l, t, rt, b};
    return r;
}

} // namespace

Animation::Rect Animation::dimensions(float time)
{
    ProfileScope scope("a3d::Animation::dimensions");
    return bounds(get_render_chunks(time));
}

// Builds chunks from the matching objects after set_time has brought them to the asked time.
// Several objects may share the name; the box then covers them all.
Animation::Rect Animation::dimensions(float time, const std::string& name)
{
    ProfileScope scope("a3d::Animation::dimensions");
    set_time(time);
    std::vector<boost::shared_ptr<RenderChunk>> own;
    for (const auto& object : objects)
        if (object && object->name() == name)
            if (auto chunk = build_chunk(*object))
                own.push_back(chunk);
    return bounds(own);
}

namespace {

// The 2 x 2 render target of the device pixel test, shared by every call.
// It remembers the interface it was made for: when the application's
// interface goes (the interface cuts its render targets loose) or changes,
// the next test drops it and makes a new one for the current interface.
class PixelTarget final : public Kiln::RTImage
{
public:
    explicit PixelTarget(Kiln::D3DInterface* d3d) : RTImage(d3d) {}
    Kiln::D3DInterface* made_for() const { return mD3D; }
};

boost::shared_ptr<PixelTarget>& pixel_target_slot()
{
    static boost::shared_ptr<PixelTarget> target;
    return target;
}

// The interface the application draws through, null without an application
// or without a device.
Kiln::D3DInterface* application_interface()
{
    Kiln::D3DInterfaceHost* host = Kiln::D3DInterfaceHost::GetApplicationHost();
    Kiln::D3DInterface* d3d = host ? host->GetCurrentInterface() : nullptr;
    return d3d && d3d->GetDevice().d3d_device() ? d3d : nullptr;
}

} // namespace

std::uint32_t Animation::get_pixel(float x, float y, float time, bool software, float scale)
{
    ProfileScope scope("a3d::Animation::get_pixel()");
    const Rect r = dimensions(time);
    // The right and bottom edges are outside: with bounds 0 to 10, x = 10 answers 0. Written as a
    // negated whole, the test also turns away NaN.
    if (!(r.right >= r.left && r.bottom >= r.top && r.left <= x && x < r.right && r.top <= y && y < r.bottom))
        return 0;
    ProfileScope global("Animation::get_pixel() [global]");
    // The device form needs the application's device; without one the
    // software drawing answers, which needs none.
    Kiln::D3DInterface* d3d = software ? nullptr : application_interface();
    if (d3d) {
        boost::shared_ptr<PixelTarget>& target = pixel_target_slot();
        if (!target || target->made_for() != d3d) {
            // Emptied first, so the old target is destroyed before the new one is constructed.
            target.reset();
            target.reset(new PixelTarget(d3d));
            target->Create(2, 2);
        }
        {
            // Drawing begins with the target cleared to transparent black.
            Kiln::Graphics g(target.get());
            // The shift by -x, -y brings the asked point to the origin: (30, 12) lands on (0, 0),
            // hence index 0 below. White at full alpha keeps the material colours, and -1 keeps
            // their draw modes.
            render_at(g, -x, -y, time, scale, 255, 255, 255, 255, -1);
        }
        return target->GetBits()[0];
    }
    Kiln::MemoryImage image;
    image.Create(2, 2);
    // Only this pixel is read back, so only this one is cleared.
    image.GetBits()[0] = 0;
    {
        Kiln::Graphics g(&image);
        render_at(g, -x, -y, time, scale, 255, 255, 255, 255, -1);
    }
    return image.GetBits()[0];
}

void release_pixel_target()
{
    pixel_target_slot().reset();
}

namespace {

bool power_of_two(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

// Values from 0 to 1 inclusive stay as they are, so 1 remains the far edge instead of folding to
// 0; 1.25 becomes 0.25 and -0.25 becomes 0.75.
float wrap(float v)
{
    if (v > 1 || v < 0) {
        v = v - std::floor(v);
    }
    return v;
}

} // namespace

// Takes the nearest texel. Wrapping needs both sides to be powers of two, otherwise the coordinate
// is clamped: u = 1.25 gives column 16 of a 64 wide image, but column 47 of a 48 wide one.
Kiln::Color sample_texture(const Matrix4& m, Kiln::Image* image, float s, float t, bool wrap_u, bool wrap_v)
{
    if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return Kiln::Color(0, 0, 0, 0);
    float o[4];
    m.transform(s, t, 1, o);
    float u = o[0], v = o[1];
    const bool pow2 = power_of_two(image->GetWidth()) && power_of_two(image->GetHeight());
    u = pow2 && wrap_u ? wrap(u) : std::clamp(u, 0.0f, 1.0f);
    v = pow2 && wrap_v ? wrap(v) : std::clamp(v, 0.0f, 1.0f);
    const int x = static_cast<int>(std::trunc(static_cast<float>(image->GetWidth() - 1) * u + 0.5f));
    const int y = static_cast<int>(std::trunc(static_cast<float>(image->GetHeight() - 1) * v + 0.5f));
    return image->GetPixel(x, y);
}

// Tries chunks by ascending depth, the reverse of render_ut's drawing order, and returns the
// object of the first accepted triangle, or null. The line's y is negated to match the unflipped
// chunk space.
const Object* Animation::pick(float time, const Vec3& start, const Vec3& end, const PickCallback& accept)
{
    const Vec3 s{start.x, -start.y, start.z}, e{end.x, -end.y, end.z};
    get_render_chunks_ut(time, look_at(s, e, {0, -1, 0}));
    // Plain pointers sort the chunks: the cache holds them for the whole
    // call, and a pick no longer pays for a reference count on each.
    std::vector<const RenderChunkUT*> chunks;
    chunks.reserve(render_chunks_ut.size());
    for (const auto& chunk : render_chunks_ut)
        if (chunk)
            chunks.push_back(chunk.get());
    std::stable_sort(chunks.begin(), chunks.end(),
                     [](const RenderChunkUT* a, const RenderChunkUT* b) { return a->depth < b->depth; });
    for (const RenderChunkUT* chunk : chunks) {
        const Material& m = *chunk->material;
        // Alpha is rounded to a byte first: 0.001 gives 0 and is skipped, 0.002 gives 1 and
        // counts.
        if (std::trunc(chunk->alpha * 255 + 0.5f) <= 0 || !m.map().image())
            continue;
        const Matrix4& inverse = chunk->world_inverse;
        const Vec3 a0s = inverse.transform_point(s), a0e = inverse.transform_point(e);
        const Vec3 d = a0e - a0s;
        for (std::size_t i = 0; i + 2 < chunk->vertices.size(); i += 3) {
            const RenderVertex* v = &chunk->vertices[i];
            const Vec3 p0{v[0].x, v[0].y, v[0].z}, p1{v[1].x, v[1].y, v[1].z}, p2{v[2].x, v[2].y, v[2].z};
            const Vec3 e1 = p1 - p0, e2 = p2 - p0;
            const Vec3 p = math::cross(d, e2);
            float det = math::dot(e1, p);
            Vec3 t;
            // A negative determinant means the other winding. Flipping it together with t lets
            // both faces be hit with the same range tests below.
            if (det > 0) {
                t = a0s - p0;
            } else {
                det = -det;
                t = p0 - a0s;
            }
            if (det < 0.0001f)
                continue;
            const float u = math::dot(t, p);
            if (u < 0 || u > det)
                continue;
            const Vec3 q = math::cross(t, e1);
            const float w = math::dot(d, q);
            if (w < 0 || u + w > det)
                continue;
            // u and w are still scaled by det, which spares the division for misses. With det = 4,
            // u = 1, w = 2 the corner weights are 0.25, 0.25 and 0.5.
            const float bu = u / det, bv = w / det;
            const float cs = (1 - bu - bv) * v[0].s1 + bu * v[1].s1 + bv * v[2].s1;
            const float ct = (1 - bu - bv) * v[0].t1 + bu * v[1].t1 + bv * v[2].t1;
            const Map& second = m.alpha_map();
            const Kiln::Color k2 = second.image()
                                       ? sample_texture(second.texture_matrix(), second.image().get(), cs, ct,
                                                        second.wrap_u(), second.wrap_v())
                                       : Kiln::Color(255, 255, 255, 255);
            const Kiln::Color k1 = sample_texture(m.map().texture_matrix(), m.map().image().get(), cs, ct,
                                                  m.map().wrap_u(), m.map().wrap_v());
            // A callback decides alone, without the alpha test. Otherwise the product of both
            // alphas must reach 1 after integer division: 15 and 16 give 0, so the search goes on
            // behind.
            if (accept) {
                if (accept(chunk->object, k1))
                    return chunk->object;
            } else if (k1.mAlpha * k2.mAlpha / 255 > 0) {
                return chunk->object;
            }
        }
    }
    return nullptr;
}

} // namespace orvel::kiln::a3d
