/*
 * Turns the objects of an animation at a given time into lists of triangles for drawing.
 * `sprite_quad` or `source_vertices` first gives an object's plain vertices; `fill_chunk` then
 * carries them through the transformations, while `get_render_chunks_ut` leaves them in object
 * space beside their matrices. Both getters call `set_time` before they read the objects, and hand
 * out their last list again while the time, and for the second also the view, stays the same.
 */
#include "a3d/Animation.h"

#include "kiln/graphics/Image.h"
#include "orvel/Profiler.h"

#include <algorithm>
#include <cmath>

namespace orvel::kiln::a3d {

using math::Matrix4;
using math::Vec3;

namespace {

// A vertex before any transformation, the common form of sprites, meshes and morphs. Each run of
// three is one triangle.
struct SourceVertex
{
    Vec3 p;
    float u, v;
    std::uint32_t color;
};

// A quarter turn about x, which takes the sprite quad out of the x-y plane it is built in and into
// the x-z plane, before the object's base applies.
const Matrix4& sprite_rotation()
{
    static const Matrix4 r = Matrix4::rotation_x(1.5707964f);
    return r;
}

bool drawn(const Object& object)
{
    const Material& m = object.material();
    return m.map().image() && m.alpha() > 0 && object.visibility > 0;
}

// Replaces `out` with two triangles. A frame index outside the list, or a frame with neither width
// nor height, gives the whole image centred on the origin.
void sprite_quad(const Object& object, std::vector<SourceVertex>& out)
{
    const Map& map = object.material().map();
    Kiln::Image* image = map.image().get();
    const int w = image ? image->GetWidth() : 0, h = image ? image->GetHeight() : 0;
    float left, top, right, bottom, sl = 0, st = 0, sr = 1, sb = 1;
    const auto& frames = map.frames();
    const int index = map.frame_index();
    const Map::Frame* frame = index >= 0 && static_cast<std::size_t>(index) < frames.size()
                                  ? &frames[static_cast<std::size_t>(index)]
                                  : nullptr;
    if (!frame || (frame->width == 0 && frame->height == 0)) {
        left = -static_cast<float>(w) / 2;
        top = -static_cast<float>(h) / 2;
        right = left + static_cast<float>(w);
        bottom = top + static_cast<float>(h);
    } else {
        sl = frame->tex_left, st = frame->tex_top, sr = frame->tex_right, sb = frame->tex_bottom;
        // The frame's own size only places the left and top edges; the drawn size comes from the
        // part of the texture. With x 0, width 120 and texture 0.25 to 0.75 of a 200 wide image,
        // the quad runs from -60 to 40.
        left = static_cast<float>(frame->x) - static_cast<float>(frame->width) / 2;
        top = static_cast<float>(frame->y) - static_cast<float>(frame->height) / 2;
        right = left + (sr - sl) * static_cast<float>(w);
        bottom = top + (sb - st) * static_cast<float>(h);
    }
    // `top` and `bottom` are measured downwards, so y is negated here. The second triangle repeats
    // two corners, as there is no index list.
    out = {{{left, -top, 0}, sl, st, 0},     {{right, -top, 0}, sr, st, 0},   {{left, -bottom, 0}, sl, sb, 0},
           {{right, -bottom, 0}, sr, sb, 0}, {{left, -bottom, 0}, sl, sb, 0}, {{right, -top, 0}, sr, st, 0}};
}

// The morph's two frames around its time and the blend between them.
struct MorphBlend
{
    // These point into the morph's targets, so the blend must not outlive them. Null means no key
    // on that side, or a key naming a target outside the list.
    const std::vector<Mesh::Vertex>* a = nullptr;
    const std::vector<Mesh::Vertex>* b = nullptr;
    float t = 0;
    int ia = -1, ib = -1;
};

MorphBlend morph_blend(const MeshMorph& morph)
{
    MorphBlend r;
    auto [prev, next] = morph.keys.surrounding_keys(morph.morph_time);
    auto target = [&](const g::LinearKey<int>* k) -> const std::vector<Mesh::Vertex>* {
        if (!k || k->value < 0 || static_cast<std::size_t>(k->value) >= morph.targets.size())
            return nullptr;
        return &morph.targets[static_cast<std::size_t>(k->value)];
    };
    r.a = target(prev);
    r.b = target(next);
    r.ia = prev ? prev->value : -1;
    r.ib = next ? next->value : -1;
    // Without a key on both sides `t` stays 0. Keys at 2 and 4 with a morph time of 2.5 give 0.25;
    // the two times must differ, as their gap is the divisor.
    if (prev && next)
        r.t = (morph.morph_time - prev->time) / (next->time - prev->time);
    return r;
}

// A vertex found in only one target is taken from it unblended. False means that neither has it,
// and `out` is then untouched.
bool morph_vertex(const MorphBlend& m, std::uint16_t index, SourceVertex& out)
{
    const Mesh::Vertex* a = m.a && index < m.a->size() ? &(*m.a)[index] : nullptr;
    const Mesh::Vertex* b = m.b && index < m.b->size() ? &(*m.b)[index] : nullptr;
    if (!a && !b)
        return false;
    if (!b || !m.b) {
        out = {a->position, a->u, a->v, a->color};
        return true;
    }
    if (!a || !m.a) {
        out = {b->position, b->u, b->v, b->color};
        return true;
    }
    const float t = m.t;
    out.p = a->position * (1 - t) + b->position * t;
    out.u = a->u * (1 - t) + b->u * t;
    out.v = a->v * (1 - t) + b->v * t;
    const std::uint32_t diff = b->color - a->color;
    out.color = a->color + static_cast<std::uint32_t>(static_cast<double>(t) * static_cast<double>(diff));
    return true;
}

// Expands the index list into a flat list, skipping indexes beyond the vertices. Kinds other than
// 0 and 1 leave `out` empty.
void source_vertices(const Object& object, std::vector<SourceVertex>& out)
{
    out.clear();
    if (object.kind() == 0 && !object.mesh().indices.empty()) {
        ProfileScope scope("a3d::Animation::render.create_static_mesh_chunks");
        const auto& vertices = object.mesh().vertices;
        out.reserve(object.mesh().indices.size());
        for (std::uint16_t i : object.mesh().indices)
            if (i < vertices.size()) {
                const Mesh::Vertex& v = vertices[i];
                out.push_back({v.position, v.u, v.v, v.color});
            }
    } else if (object.kind() == 1 && !object.morph().indices.empty()) {
        ProfileScope scope("a3d::Animation::render.create_morph_mesh_chunks");
        const MorphBlend m = morph_blend(object.morph());
        out.reserve(object.morph().indices.size());
        SourceVertex v;
        for (std::uint16_t i : object.morph().indices)
            if (morph_vertex(m, i, v))
                out.push_back(v);
    }
    // Triangles only: a stray index at the end is not drawn.
    out.resize(out.size() - out.size() % 3);
}

void texture_pair(const Map& map, float u, float v, float& s, float& t)
{
    // The third input of 1 lets the matrix's third row shift the texture position.
    float o[4];
    map.texture_matrix().transform(u, v, 1, o);
    s = o[0];
    t = o[1];
}

} // namespace

// Null when there is nothing to draw or `fill_chunk` rejects the object. The early test avoids
// allocating a chunk for an object that is not drawn.
boost::shared_ptr<Animation::RenderChunk> Animation::build_chunk(const Object& object) const
{
    if (!drawn(object))
        return {};
    auto chunk = boost::shared_ptr<RenderChunk>(new RenderChunk);
    return fill_chunk(object, *chunk) ? chunk : nullptr;
}

// The chunk may be a used one, so its old contents are reset here. After false it can be partly
// filled and must not be drawn, but may be filled again for another object.
bool Animation::fill_chunk(const Object& object, RenderChunk& chunk) const
{
    if (!drawn(object))
        return false;
    const Material& material = object.material();
    chunk.material = &material;
    chunk.alpha = material.alpha() * object.visibility;
    // Back to the default of a new chunk; otherwise the maximum taken below could keep the depth
    // of an earlier build.
    chunk.depth = RenderChunk().depth;
    chunk.vertices.clear();
    Matrix4 p = object.transformation().current;
    // The source vertices of one object at a time: kept between calls, so a
    // build does not grow a fresh list for every object.
    thread_local std::vector<SourceVertex> source;
    if (object.kind() == 2) {
        p = sprite_rotation() * object.transformation().base * p;
        sprite_quad(object, source);
    } else {
        source_vertices(object, source);
    }
    // Applied from left to right: the object's placement, the view, a flip of y, the projection
    // and the viewport. Without a camera only the flip remains.
    if (current_camera)
        p = p * current_camera->view() * Matrix4::scale(1, -1, 1) * current_camera->projection() *
            current_camera->viewport_matrix();
    else
        p = p * Matrix4::scale(1, -1, 1);
    const Map& second = material.alpha_map();
    // A second map with neither a name nor frame images has no use for its matrix, so the plain
    // texture position is passed on.
    const bool second_coords = !second.texture_name().empty() || !second.frame_images().empty();
    chunk.vertices.reserve(source.size());
    for (const SourceVertex& s : source) {
        float o[4];
        p.transform(s.p.x, s.p.y, s.p.z, o);
        // Perspective division: x, y and z are divided by the fourth component, and its reciprocal
        // is kept in `w`.
        const float r = 1 / o[3];
        RenderVertex v;
        v.x = o[0] * r - 0.5f;
        v.y = o[1] * r - 0.5f;
        v.z = o[2] * r;
        v.w = r;
        // The chunk's depth is the largest z of its vertices, which later decides its place in the
        // list.
        chunk.depth = std::max(chunk.depth, v.z);
        texture_pair(material.map(), s.u, s.v, v.s1, v.t1);
        if (second_coords)
            texture_pair(second, s.u, s.v, v.s2, v.t2);
        else
            v.s2 = s.u, v.t2 = s.v;
        v.color = s.color;
        chunk.vertices.push_back(v);
    }
    // With a camera, a chunk is rejected only when even its largest z is negative; one vertex at 0
    // or beyond keeps the whole object.
    return !(current_camera && chunk.depth < 0);
}

const std::vector<boost::shared_ptr<Animation::RenderChunk>>& Animation::get_render_chunks(float time)
{
    ProfileScope scope("a3d::Animation::get_render_chunks");
    if (time == chunks_time)
        return render_chunks;
    // The objects' transformations and visibility must be brought to `time` before chunks are
    // built from them.
    set_time(time);
    chunks_time = time;
    // Chunks of the last build that nobody else holds are built again in
    // place, keeping their vertex storage: a build then asks the heap for
    // nothing, and whether a freed list goes back to the system or is found
    // again no longer depends on where the heap happens to have room.
    std::vector<boost::shared_ptr<RenderChunk>> previous;
    previous.swap(render_chunks);
    std::size_t reuse = 0;
    render_chunks.reserve(objects.size());
    boost::shared_ptr<RenderChunk> chunk;
    for (const auto& object : objects) {
        if (!object)
            continue;
        while (!chunk && reuse < previous.size()) {
            // A count of 1 means that only `previous` holds the chunk. One still held by a caller
            // is passed over, so its contents do not change under that caller.
            if (previous[reuse].use_count() == 1)
                chunk = std::move(previous[reuse]);
            ++reuse;
        }
        if (!chunk)
            chunk.reset(new RenderChunk);
        // Moving leaves `chunk` null, so the next object fetches another; a rejected chunk stays
        // in it and serves the next object.
        if (fill_chunk(*object, *chunk))
            render_chunks.push_back(std::move(chunk));
    }
    // Greatest depth first; chunks of equal depth keep the order of their objects.
    std::stable_sort(render_chunks.begin(), render_chunks.end(),
                     [](const auto& a, const auto& b) { return a->depth > b->depth; });
    return render_chunks;
}

// Keeps the chunks in the order of the objects, unsorted. They point into the objects and their
// materials, so they must not be used after the animation's objects are gone.
const std::vector<boost::shared_ptr<Animation::RenderChunkUT>>&
Animation::get_render_chunks_ut(float time, const Matrix4& view)
{
    ProfileScope scope("a3d::Animation::get_render_chunks_ut");
    if (time == chunks_ut_time && view == chunks_ut_view)
        return render_chunks_ut;
    // Stored before any depth is worked out, because `ut_depth` reads the view from this member.
    chunks_ut_view = view;
    set_time(time);
    // Only the view changed. The vertices do not depend on it, so the built chunks are taken again
    // and just their depths are renewed.
    if (time == chunks_ut_time) {
        render_chunks_ut = chunks_ut_built;
        for (const auto& chunk : render_chunks_ut)
            chunk->depth = ut_depth(*chunk);
        return render_chunks_ut;
    }
    chunks_ut_time = time;
    render_chunks_ut.reserve(objects.size());
    render_chunks_ut.clear();
    std::vector<SourceVertex> source;
    for (const auto& pointer : objects) {
        if (!pointer || !drawn(*pointer))
            continue;
        const Object& object = *pointer;
        auto chunk = boost::shared_ptr<RenderChunkUT>(new RenderChunkUT);
        const Material& material = object.material();
        chunk->material = &material;
        chunk->alpha = material.alpha() * object.visibility;
        chunk->object = &object;
        chunk->world = object.transformation().current;
        chunk->texture_matrix_1 = &material.map().texture_matrix();
        chunk->texture_matrix_2 = &material.alpha_map().texture_matrix();
        // The point in object space at which depth is measured: the origin for a sprite, the
        // centre for a mesh, and for a morph the blend of its two centres. With `t` 0.25, centres
        // at 0 and 8 give 2.
        Vec3 reference{0, 0, 0};
        if (object.kind() == 2) {
            chunk->world = sprite_rotation() * object.transformation().base * chunk->world;
            sprite_quad(object, source);
        } else if (object.kind() == 0) {
            reference = object.mesh().center;
            source_vertices(object, source);
        } else if (object.kind() == 1) {
            const MeshMorph& morph = object.morph();
            const MorphBlend m = morph_blend(morph);
            auto center = [&](int i) {
                return i >= 0 && static_cast<std::size_t>(i) < morph.centers.size()
                           ? morph.centers[static_cast<std::size_t>(i)]
                           : Vec3{0, 0, 0};
            };
            if (m.ib < 0)
                reference = center(m.ia);
            else if (m.ia < 0)
                reference = center(m.ib);
            else
                reference = center(m.ia) * (1 - m.t) + center(m.ib) * m.t;
            source_vertices(object, source);
        } else {
            // `source` still holds the previous object's vertices, which would otherwise be added
            // to this chunk.
            source.clear();
        }
        // A named transformation moves only the anchor, and so the depth; the vertices still
        // follow the object's own `world`. An object without a placement name uses its reference
        // point.
        auto placed = named_transformations.find(object.placement_name());
        if (!object.placement_name().empty() && placed != named_transformations.end()) {
            g::TransformationController& t = placed->second;
            chunk->anchor = (t.base * t.evaluate(t.local_time(time))).transform_point({0, 0, 0});
        } else {
            chunk->anchor = chunk->world.transform_point(reference);
        }
        chunk->world_inverse = chunk->world.inverse();
        chunk->depth = ut_depth(*chunk);
        chunk->vertices.reserve(source.size());
        for (const SourceVertex& s : source)
            chunk->vertices.push_back({s.p.x, s.p.y, s.p.z, 1.0f, s.u, s.v, s.u, s.v, s.color});
        render_chunks_ut.push_back(chunk);
    }
    chunks_ut_built = render_chunks_ut;
    return render_chunks_ut;
}

// Depth of the anchor under the stored view, moved by the object's offset: a z of 120 with an
// offset of -5 gives 115.
float Animation::ut_depth(const RenderChunkUT& chunk) const
{
    return chunks_ut_view.transform_point(chunk.anchor).z + static_cast<float>(chunk.object->depth_offset());
}

} // namespace orvel::kiln::a3d
