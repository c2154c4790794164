/*
 * Turns Direct3D 9 draw calls into screen-space points, lines and polygons for the software
 * rasteriser. Both entry points end in draw(), which checks the vertex format and the size of the
 * data, snapshots the device state into a RasterState, then fetches, transforms and clips vertices
 * as the primitives ask for them. The finished corners go to emit(), which either stores them in a
 * recorded call or rasterises them at once. The order matters: key_draw() may run calls held back
 * earlier, so it comes before this call is recorded or drawn. call_replaces_ and rows_noted_ carry
 * facts about the current call over to emit().
 */
#include "Device.h"
#include "PolygonRows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace platform::d3d9 {

namespace {

// Render states are DWORDs, and the float ones hold the bits of a float: 0x3F800000 becomes 1.0.
// Copying the bytes avoids reading a DWORD through a float pointer.
float as_float(DWORD bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Where each member of a flexible-vertex-format record lies.
struct Layout
{
    bool transformed = false;
    UINT size = 0;
    // Byte offset in the vertex, or -1 when absent; 0 could not be a real offset, as the position
    // comes first.
    int diffuse = -1;
    int specular = -1;
    int tex_count = 0;
    int tex_offset[kMaxCoordSets] = {};
    int tex_size[kMaxCoordSets] = {};
};

// Adds up member sizes in the fixed order of the format, so each offset is the size so far. XYZRHW
// with a diffuse colour and one set of two coordinates gives diffuse at 16, coordinates at 20 and
// a size of 28. On false, out may be partly filled.
bool parse_fvf(DWORD fvf, Layout& out)
{
    DWORD position = fvf & D3DFVF_POSITION_MASK;
    if (position == D3DFVF_XYZ)
        out.size = 12;
    else if (position == D3DFVF_XYZRHW)
        out.size = 16, out.transformed = true;
    else
        return false;
    if (fvf & D3DFVF_NORMAL)
        out.size += 12;
    if (fvf & D3DFVF_PSIZE)
        out.size += 4;
    if (fvf & D3DFVF_DIFFUSE)
        out.diffuse = int(out.size), out.size += 4;
    if (fvf & D3DFVF_SPECULAR)
        out.specular = int(out.size), out.size += 4;
    out.tex_count = int((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    // Checked before the loop, which writes arrays of kMaxCoordSets entries.
    if (out.tex_count > kMaxCoordSets)
        return false;
    for (int i = 0; i < out.tex_count; ++i) {
        // Indexed by the two-bit format code of the set, in which 0 means two floats, 1 three, 2
        // four and 3 one. The code of set i starts at bit 16 + 2 * i.
        static const int sizes[4] = {2, 3, 4, 1};
        out.tex_size[i] = sizes[(fvf >> (16 + 2 * i)) & 3];
        out.tex_offset[i] = int(out.size);
        out.size += UINT(out.tex_size[i]) * 4;
    }
    return true;
}

// Gives blue, green, red, alpha in the range 0 to 255, not 0 to 1; replaces_own_pixels() relies on
// this when it compares color[3] with 255.
void unpack_color(uint32_t c, float* out)
{
    for (int i = 0; i < 4; ++i)
        out[i] = float((c >> (8 * i)) & 255);
}

// Vectors are rows here, so a takes effect before b: multiply(world_, view_) moves to the world
// first.
D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] =
                a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

// out must not overlap p, because all of p is read again for every component written.
void transform(const float* p, const D3DMATRIX& m, float* out)
{
    for (int j = 0; j < 4; ++j)
        out[j] = p[0] * m.m[0][j] + p[1] * m.m[1][j] + p[2] * m.m[2][j] + p[3] * m.m[3][j];
}

// A vertex in homogeneous coordinates, before the divide.
struct ClipVertex
{
    float h[4] = {0, 0, 0, 1};
    RasterVertex v;
};

// Mixing before the divide by w keeps attributes right in perspective. The screen position, rhw
// and eye depth are not mixed: project() works them out from h.
ClipVertex lerp(const ClipVertex& a, const ClipVertex& b, float t)
{
    ClipVertex r;
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    for (int i = 0; i < 4; ++i)
        r.h[i] = mix(a.h[i], b.h[i]);
    for (int i = 0; i < 4; ++i)
        r.v.color[i] = mix(a.v.color[i], b.v.color[i]);
    r.v.fog = mix(a.v.fog, b.v.fog);
    for (int s = 0; s < kMaxCoordSets; ++s)
        for (int k = 0; k < 2; ++k)
            r.v.tex[s][k] = mix(a.v.tex[s][k], b.v.tex[s][k]);
    return r;
}

// A plane a.h >= 0 in homogeneous space.
struct Plane
{
    float a[4];
    // Positive inside, zero on the plane. For {0, 0, -1, 1} this is w - z, so a point with z = 3
    // and w = 2 lies at -1, beyond the far plane.
    float distance(const ClipVertex& v) const
    {
        return a[0] * v.h[0] + a[1] * v.h[1] + a[2] * v.h[2] + a[3] * v.h[3];
    }
};

// At most six planes, held in place: a draw call allocates nothing unless it clips.
struct Planes
{
    std::array<Plane, 6> items{};
    size_t count = 0;

    // The list is copied without a bounds check, so it must hold six planes at most; the longest
    // one draw() assigns has exactly six.
    Planes& operator=(std::initializer_list<Plane> list)
    {
        count = 0;
        for (const Plane& p : list)
            items[count++] = p;
        return *this;
    }
    const Plane* begin() const { return items.data(); }
    const Plane* end() const { return items.data() + count; }
};

struct Clipper
{
    Planes planes;
    D3DVIEWPORT9 viewport{};
    bool screen = false; // homogeneous screen space of pre-transformed vertices

    bool inside(const ClipVertex& v) const
    {
        // The comparison is negated so that a NaN distance counts as outside.
        for (const Plane& p : planes)
            if (!(p.distance(v) >= 0))
                return false;
        return true;
    }

    // Cuts the polygon by one plane after another, each working on what the last one left. A
    // triangle that loses one corner comes back with four points, one that loses two with three.
    // An empty result means nothing is left to draw.
    std::vector<ClipVertex> clip(std::vector<ClipVertex> poly, bool closed) const
    {
        for (const Plane& p : planes) {
            std::vector<ClipVertex> out;
            size_t n = poly.size();
            size_t edges = closed ? n : n - 1;
            if (!closed && n == 2) {
                float d0 = p.distance(poly[0]), d1 = p.distance(poly[1]);
                if (d0 < 0 && d1 < 0)
                    return {};
                // Both cases measure t from poly[0], since d0 / (d0 - d1) is where the distance
                // reaches zero: d0 = -1 and d1 = 3 give 0.25. The outer end moves there and the
                // next plane sees the shortened line.
                if (d0 < 0)
                    poly[0] = lerp(poly[0], poly[1], d0 / (d0 - d1));
                else if (d1 < 0)
                    poly[1] = lerp(poly[0], poly[1], d0 / (d0 - d1));
                continue;
            }
            for (size_t i = 0; i < edges; ++i) {
                const ClipVertex& a = poly[i];
                const ClipVertex& b = poly[(i + 1) % n];
                float da = p.distance(a), db = p.distance(b);
                if (da >= 0)
                    out.push_back(a);
                // The two ends lie on different sides, so da - db cannot be zero. A point exactly
                // on the plane may come out twice, which makes a triangle without area.
                if ((da >= 0) != (db >= 0))
                    out.push_back(lerp(a, b, da / (da - db)));
            }
            poly.swap(out);
            if (poly.size() < 3)
                return {};
        }
        return poly;
    }

    // Needs w above zero, which the callers check. Pre-transformed positions were multiplied by w
    // in fetch, so the divide gives the pixels back; the others are mapped from -1..1 to the
    // viewport, where 0 in a viewport 640 wide at X = 0 becomes 320.
    RasterVertex project(const ClipVertex& c) const
    {
        RasterVertex r = c.v;
        float w = c.h[3];
        float inv = 1.0f / w;
        if (screen) {
            r.x = c.h[0] * inv;
            r.y = c.h[1] * inv;
            r.z = c.h[2] * inv;
        } else {
            r.x = float(viewport.X) + (1.0f + c.h[0] * inv) * float(viewport.Width) * 0.5f;
            // The sign is turned because y points up in clip space and down in the picture.
            r.y = float(viewport.Y) + (1.0f - c.h[1] * inv) * float(viewport.Height) * 0.5f;
            r.z = viewport.MinZ + c.h[2] * inv * (viewport.MaxZ - viewport.MinZ);
        }
        r.rhw = inv;
        r.eye_depth = w;
        return r;
    }
};

// Corners in strip order (top-left, top-right, bottom-left, bottom-right)
// of a rectangle whose attributes change along one axis each or not at all.
bool is_plain_rectangle(const RasterVertex* r, int stages)
{
    const RasterVertex &a = r[0], &b = r[1], &c = r[2], &d = r[3];
    // Compared exactly, so a rectangle even slightly turned is left to the two triangles. NaN
    // corners fail too.
    if (!(a.x == c.x && b.x == d.x && a.y == b.y && c.y == d.y))
        return false;
    // Equal rhw means no perspective across the rectangle, and depth, fog and colour must be
    // constant over it.
    for (int i = 1; i < 4; ++i) {
        if (r[i].rhw != a.rhw || r[i].z != a.z || r[i].fog != a.fog ||
            !std::equal(a.color, a.color + 4, r[i].color))
            return false;
    }
    // The first coordinate may change along x alone and the second along y alone. A picture turned
    // by a quarter fails here.
    for (int s = 0; s < stages; ++s) {
        if (a.tex[s][0] != c.tex[s][0] || b.tex[s][0] != d.tex[s][0] || a.tex[s][1] != b.tex[s][1] ||
            c.tex[s][1] != d.tex[s][1])
            return false;
    }
    return true;
}

// Whether the corners, in order, make a convex quad at the rasteriser's
// resolution, turning one way with no three in a line: a fan of two
// triangles over it then fills exactly its pixels, each once (the top-left
// rule gives a pixel on their shared edge to one of them).
bool convex_quad(const RasterVertex* const* corners)
{
    // Cross products need 64 bits: differences can reach 131072 pixels, and their product passes
    // 32 bits even before the scaling by kSub.
    int64_t X[4], Y[4];
    for (int i = 0; i < 4; ++i) {
        const float x = corners[i]->x, y = corners[i]->y;
        // Refuses NaN as well as large values, so the conversions to integers below stay in range.
        if (!(std::fabs(x) <= 65536.0f) || !(std::fabs(y) <= 65536.0f))
            return false;
        // Snapped to steps of 1/kSub pixel before the test, since corners distinct as floats may
        // coincide or fall in line once rounded.
        X[i] = int64_t(std::floor(double(x) * kSub + 0.5));
        Y[i] = int64_t(std::floor(double(y) * kSub + 0.5));
    }
    int turn = 0;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4, k = (i + 2) % 4;
        // The sign tells which way the outline turns at corner j. Zero means three corners in a
        // line or two that coincide; a quad that crosses itself shows both signs.
        const int64_t cross = (X[j] - X[i]) * (Y[k] - Y[j]) - (Y[j] - Y[i]) * (X[k] - X[j]);
        const int this_turn = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
        if (this_turn == 0 || (turn != 0 && this_turn != turn))
            return false;
        turn = this_turn;
    }
    return true;
}

} // namespace

// False means there is nothing to draw, not an error, and draw() then reports success. Some fields
// are written only when their feature is on, so st must come in freshly constructed. It holds raw
// pointers to target, depth and texel memory; record_call() takes texture references for as long
// as a call is held back.
bool DeviceImpl::make_raster_state(RasterState& st)
{
    if (core_->lost || !render_target_)
        return false;
    Level& target = render_target_->level();
    st.target = target.row32(0);
    // The pitch of a level is in bytes, while the rasteriser steps in 32-bit pixels.
    st.target_pitch = int(target.pitch / 4);
    st.target_has_alpha = target.format == D3DFMT_A8R8G8B8;
    st.clip_left = int(viewport_.X);
    st.clip_top = int(viewport_.Y);
    // Added in 64 bits, so that a huge viewport cannot wrap round to a small right edge.
    st.clip_right = int(std::min<uint64_t>(uint64_t(viewport_.X) + viewport_.Width, target.width));
    st.clip_bottom = int(std::min<uint64_t>(uint64_t(viewport_.Y) + viewport_.Height, target.height));
    if (render_states_[D3DRS_SCISSORTESTENABLE]) {
        st.clip_left = std::max<int>(st.clip_left, scissor_.left);
        st.clip_top = std::max<int>(st.clip_top, scissor_.top);
        st.clip_right = std::min<int>(st.clip_right, scissor_.right);
        st.clip_bottom = std::min<int>(st.clip_bottom, scissor_.bottom);
    }
    if (depth_ && render_states_[D3DRS_ZENABLE] != D3DZB_FALSE) {
        Level& depth = depth_->level();
        st.depth = depth.depth.data();
        st.depth_pitch = int(depth.width);
        st.z_test = true;
        st.z_func = render_states_[D3DRS_ZFUNC];
        st.z_write = render_states_[D3DRS_ZWRITEENABLE] != 0;
        // The depth surface may be smaller than the target, and no pixel may be drawn that has no
        // depth entry.
        st.clip_right = std::min<int>(st.clip_right, int(depth.width));
        st.clip_bottom = std::min<int>(st.clip_bottom, int(depth.height));
    }
    // Tested after the viewport, scissor and depth surface have all narrowed the rectangle.
    if (st.clip_left >= st.clip_right || st.clip_top >= st.clip_bottom)
        return false;

    st.stage_count = 0;
    for (int s = 0; s < kMaxStages; ++s) {
        const DWORD* t = stage_states_[s];
        // The first disabled stage ends the chain, whatever the later stages hold.
        if (t[D3DTSS_COLOROP] == D3DTOP_DISABLE)
            break;
        StageState& stage = st.stages[s];
        stage.color_op = t[D3DTSS_COLOROP];
        stage.color_arg1 = t[D3DTSS_COLORARG1];
        stage.color_arg2 = t[D3DTSS_COLORARG2];
        stage.alpha_op = t[D3DTSS_ALPHAOP];
        stage.alpha_arg1 = t[D3DTSS_ALPHAARG1];
        stage.alpha_arg2 = t[D3DTSS_ALPHAARG2];
        // The stage's own number, not D3DTSS_TEXCOORDINDEX: fetch in draw() already resolves that
        // index and stores the result in tex[s].
        stage.coord_set = s;
        stage.has_texture = textures_[s] != nullptr;
        if (stage.has_texture) {
            TextureImpl& texture = *textures_[s];
            const uint32_t* palette = nullptr;
            uint64_t stamp = 0;
            auto it = core_->palettes.find(core_->current_palette);
            if (it != core_->palettes.end()) {
                palette = it->second.argb.data();
                stamp = it->second.stamp;
            }
            const DWORD* m = sampler_states_[s];
            stage.mip = m[D3DSAMP_MIPFILTER] != D3DTEXF_NONE && texture.level_count() > 1;
            stage.level_count = stage.mip ? int(std::min<UINT>(texture.level_count(), kMaxLevels)) : 1;
            for (int i = 0; i < stage.level_count; ++i) {
                Level& level = texture.level(UINT(i));
                const uint32_t* words = level.sample_words(palette, stamp);
                TextureView& view = stage.levels[i];
                view = {words, int(level.width), int(level.height)};
                view.uniform = level.one_word(words, stamp, view.uniform_word);
                // Filtered runs skip what is clear in wide pictures (rain
                // over the town: mostly clear).
                if (m[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR && level.width >= 64 && !view.uniform)
                    view.shown = level.shown(words, stamp, view.shown_row_words);
                view.stamp = level.texels_stamp(stamp);
            }
            // Copied after the loop so that it includes the uniform, shown and stamp values set
            // there.
            stage.texture = stage.levels[0];
        }
        const DWORD* m = sampler_states_[s];
        stage.wrap_u = m[D3DSAMP_ADDRESSU] == D3DTADDRESS_WRAP;
        stage.wrap_v = m[D3DSAMP_ADDRESSV] == D3DTADDRESS_WRAP;
        stage.mag_linear = m[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
        stage.min_linear = m[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
        stage.linear = stage.mag_linear;
        // The choice between filters or levels then depends on the size of each triangle. It also
        // makes replaces_pixels() refuse the call, so its rows are noted as blended.
        if (stage.has_texture && (stage.mip || stage.mag_linear != stage.min_linear))
            st.per_triangle_sampling = true;
        st.stage_count = s + 1;
    }
    st.texture_factor = render_states_[D3DRS_TEXTUREFACTOR];
    st.blend = render_states_[D3DRS_ALPHABLENDENABLE] != 0;
    st.src_blend = render_states_[D3DRS_SRCBLEND];
    st.dest_blend = render_states_[D3DRS_DESTBLEND];
    st.blend_op = render_states_[D3DRS_BLENDOP];
    st.separate_alpha = render_states_[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
    st.src_blend_alpha = render_states_[D3DRS_SRCBLENDALPHA];
    st.dest_blend_alpha = render_states_[D3DRS_DESTBLENDALPHA];
    st.blend_op_alpha = render_states_[D3DRS_BLENDOPALPHA];
    st.alpha_test = render_states_[D3DRS_ALPHATESTENABLE] != 0;
    st.alpha_func = render_states_[D3DRS_ALPHAFUNC];
    st.alpha_ref = int(render_states_[D3DRS_ALPHAREF] & 255);
    if (render_states_[D3DRS_FOGENABLE]) {
        // Pixel fog wins when both modes are set; vertex fog is used only without it.
        st.pixel_fog = render_states_[D3DRS_FOGTABLEMODE] != D3DFOG_NONE;
        st.vertex_fog = !st.pixel_fog && render_states_[D3DRS_FOGVERTEXMODE] != D3DFOG_NONE;
        st.fog_mode = render_states_[st.pixel_fog ? D3DRS_FOGTABLEMODE : D3DRS_FOGVERTEXMODE];
        st.fog_color = render_states_[D3DRS_FOGCOLOR];
        st.fog_density = as_float(render_states_[D3DRS_FOGDENSITY]);
        st.fog_start = as_float(render_states_[D3DRS_FOGSTART]);
        st.fog_end = as_float(render_states_[D3DRS_FOGEND]);
        // As in Direct3D, pixel fog goes by eye depth (w) only under a
        // perspective projection; otherwise by the depth value z.
        st.fog_uses_w = projection_._34 != 0.0f && projection_._44 == 0.0f;
    }
    st.cull = render_states_[D3DRS_CULLMODE];
    st.flat = render_states_[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    st.wireframe = render_states_[D3DRS_FILLMODE] == D3DFILL_WIREFRAME;
    // Comes last, when the state passed to it is complete.
    prepare_fast_path(st);
    return true;
}

// size is the number of bytes readable from data. A bad format, stride or primitive type is
// refused even for a count of zero, and nothing is keyed or drawn until all checks have passed.
HRESULT DeviceImpl::draw(D3DPRIMITIVETYPE type, UINT count, const uint8_t* data, size_t size, UINT stride)
{
    Layout layout;
    if (!parse_fvf(fvf_, layout) || stride < layout.size)
        return D3DERR_INVALIDCALL;
    // Vertices the count calls for, in 64 bits so that large counts do not wrap: ten triangles
    // need 30 as a list but 12 as a strip or fan.
    uint64_t needed = 0;
    switch (type) {
    case D3DPT_POINTLIST:
        needed = count;
        break;
    case D3DPT_LINELIST:
        needed = uint64_t(count) * 2;
        break;
    case D3DPT_LINESTRIP:
        needed = uint64_t(count) + 1;
        break;
    case D3DPT_TRIANGLELIST:
        needed = uint64_t(count) * 3;
        break;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        needed = uint64_t(count) + 2;
        break;
    default:
        return D3DERR_INVALIDCALL;
    }
    // Has to precede the size check, where needed - 1 would wrap for a list of no points or lines.
    if (count == 0)
        return D3D_OK;
    // Never read past the caller's vertices.
    if (needed > 0xFFFFFF || (needed - 1) * stride + layout.size > size)
        return D3DERR_INVALIDCALL;
    if (drops_draws())
        return D3D_OK;
    RasterState st;
    if (!make_raster_state(st))
        return D3D_OK;
    if (type == D3DPT_POINTLIST)
        return D3D_OK; // points are not drawn by this device
    // Held to the end of the draw, as the keys, recorded calls and row notes are shared. It must
    // be recursive: key_draw() can reach draw_at_once(), which takes it again.
    std::lock_guard<std::recursive_mutex> guard(frame_lock_);
    // The key covers the vertices up to the last byte used, without the padding after the last
    // one: four vertices of 28 bytes at a stride of 32 give 3 * 32 + 28 = 124. A key of -1 means
    // this call is not compared with the previous frame.
    const int key = key_draw(type, count, data, size_t((needed - 1) * stride + layout.size));
    // A frame drawn whole needs no rows told apart: its textures are not
    // scanned (the first frame of a start comes sooner).
    call_replaces_ = key >= 0 && previous_valid_ && replaces_pixels(st) && texture_opaque();
    // Read after key_draw(), which may have just set at_once_. With null, emit() rasterises
    // straight away. No other call is recorded before draw() returns, so the pointer holds for all
    // its primitives.
    RecordedCall* call = key >= 0 && !at_once_ ? record_call(st) : nullptr;
    auto polygon = [&](std::initializer_list<const RasterVertex*> corners) {
        emit(st, corners.begin(), int(corners.size()), key, call);
    };

    bool vertex_fog = st.vertex_fog;
    bool range_fog = render_states_[D3DRS_RANGEFOGENABLE] != 0;
    D3DMATRIX world_view = multiply(world_, view_);
    D3DMATRIX wvp = multiply(world_view, projection_);
    // Copies members out byte by byte, as the caller's vertices need not be aligned.
    auto fetch = [&](uint64_t i, ClipVertex& cv) {
        const uint8_t* p = data + i * stride;
        // The target is often a cache slot that held another vertex; members missing from the
        // format must fall back to their defaults.
        cv = ClipVertex{};
        RasterVertex& v = cv.v;
        float pos[4] = {0, 0, 0, 1};
        std::memcpy(pos, p, layout.transformed ? 16 : 12);
        if (layout.diffuse >= 0) {
            uint32_t c;
            std::memcpy(&c, p + layout.diffuse, 4);
            unpack_color(c, v.color);
        }
        // Without a specular member the fog factor becomes 255 / 255 = 1, which is no fog.
        uint32_t specular = 0xFF000000u;
        if (layout.specular >= 0)
            std::memcpy(&specular, p + layout.specular, 4);
        if (layout.transformed) {
            v.x = pos[0];
            v.y = pos[1];
            v.z = pos[2];
            v.rhw = pos[3];
            v.eye_depth = pos[3] != 0 ? 1.0f / pos[3] : 0.0f;
            if (vertex_fog)
                v.fog = float(specular >> 24) / 255.0f;
            float w = v.eye_depth;
            // Undoes the divide so that clipping can work in homogeneous space: x = 100 with rhw =
            // 0.5 gives w = 2 and h[0] = 200, and project() returns 200 * 0.5 = 100.
            cv.h[0] = pos[0] * w;
            cv.h[1] = pos[1] * w;
            cv.h[2] = pos[2] * w;
            cv.h[3] = w;
        } else {
            transform(pos, wvp, cv.h);
            if (vertex_fog) {
                float eye[4];
                transform(pos, world_view, eye);
                float d = range_fog ? std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]) : eye[2];
                v.fog = fog_factor(st.fog_mode, d, st.fog_density, st.fog_start, st.fog_end);
            }
        }
        for (int s = 0; s < st.stage_count; ++s) {
            int set = int(stage_states_[s][D3DTSS_TEXCOORDINDEX] & 0xFFFF);
            // The third value is 1 so that the third row of a texture matrix shifts two-coordinate
            // sets: u = 0.5 with _31 = 0.25 becomes 0.75.
            float t[4] = {0, 0, 1, 0};
            if (set < layout.tex_count) {
                int n = layout.tex_size[set];
                std::memcpy(t, p + layout.tex_offset[set], size_t(n) * 4);
                if (n == 1)
                    t[1] = 0;
            }
            DWORD flags = stage_states_[s][D3DTSS_TEXTURETRANSFORMFLAGS];
            DWORD components = flags & 0xFF;
            // Pre-transformed vertices skip vertex processing, texture
            // transforms included, as in Direct3D.
            if (components != D3DTTFF_DISABLE && !layout.transformed) {
                float out[4];
                transform(t, texture_transforms_[s], out);
                // The divisor is the last component in use: with three, (2, 4, 2) becomes (1, 2).
                // A zero divisor leaves the coordinates undivided.
                if ((flags & D3DTTFF_PROJECTED) && components >= 2 && out[components - 1] != 0) {
                    out[0] /= out[components - 1];
                    out[1] /= out[components - 1];
                }
                t[0] = out[0];
                t[1] = out[1];
            }
            v.tex[s][0] = t[0];
            v.tex[s][1] = t[1];
        }
    };
    // Vertices are processed as primitives need them; a few recent ones are
    // kept for strips and fans, so a draw of any size takes little memory.
    struct Cached
    {
        uint64_t index = UINT64_MAX;
        ClipVertex vertex;
    };
    Cached cache[4];
    ClipVertex first;
    // Vertex 0 is kept apart from the cache, since a fan returns to it for every triangle and the
    // slot would soon be taken over.
    fetch(0, first);
    auto vertex = [&](uint64_t i) -> ClipVertex {
        if (i == 0)
            return first;
        // Four indices in a row fall into four different slots, so the next triangle of a strip
        // finds its two shared vertices already processed.
        Cached& c = cache[i % 4];
        if (c.index != i) {
            c.index = i;
            fetch(i, c.vertex);
        }
        return c.vertex;
    };

    Clipper clipper;
    clipper.viewport = viewport_;
    clipper.screen = layout.transformed;
    if (layout.transformed) {
        // Pre-transformed vertices are bounded to 32768 pixels either side of zero and to w of at
        // least zero; they are not clipped by depth.
        const float g = 32768.0f;
        clipper.planes = {{{0, 0, 0, 1}}, {{-1, 0, 0, g}}, {{1, 0, 0, g}}, {{0, -1, 0, g}}, {{0, 1, 0, g}}};
    } else {
        // Near and far planes, w above zero, and a guard band that keeps
        // screen positions well inside the rasteriser's range.
        float extent = float(std::max<DWORD>({viewport_.Width, viewport_.Height, 1}));
        // Chosen so that the far edge lands near 30000 pixels: an extent of 640 gives 92.75, and
        // (1 + 92.75) * 320 = 30000. The lower limit of 1 keeps the band from cutting into the
        // viewport when that is very large.
        float g = std::max(1.0f, 2.0f * 30000.0f / extent - 1.0f);
        clipper.planes = {{{0, 0, 1, 0}}, {{0, 0, -1, 1}}, {{-1, 0, 0, g}},
                          {{1, 0, 0, g}}, {{0, -1, 0, g}}, {{0, 1, 0, g}}};
    }
    // Pre-transformed vertices inside the guard band keep their exact values.
    auto direct = [&](const ClipVertex& c) {
        if (layout.transformed)
            return c.v;
        return clipper.project(c);
    };
    // The planes admit w = 0, and a tiny w would make 1 / w enormous.
    const float w_epsilon = 1e-6f;
    auto is_inside = [&](const ClipVertex& c) {
        return clipper.inside(c) && (layout.transformed ? c.v.rhw > 0 : c.h[3] > w_epsilon);
    };

    // Takes one of three ways: wholly inside, it goes on unclipped; pre-transformed with an rhw
    // not above zero, it is dropped; otherwise it is clipped and what remains is drawn as a fan
    // around its first point.
    auto triangle = [&](uint64_t a, uint64_t b, uint64_t c) {
        const ClipVertex va = vertex(a), vb = vertex(b), vc = vertex(c);
        if (is_inside(va) && is_inside(vb) && is_inside(vc)) {
            const RasterVertex a = direct(va), b = direct(vb), c = direct(vc);
            polygon({&a, &b, &c});
            return;
        }
        if (layout.transformed && !(va.v.rhw > 0 && vb.v.rhw > 0 && vc.v.rhw > 0))
            return;
        std::vector<ClipVertex> poly = clipper.clip({va, vb, vc}, true);
        // One remaining point with w at zero, or NaN, drops the whole triangle, because project()
        // divides by w.
        for (const ClipVertex& p : poly)
            if (!(p.h[3] > 0))
                return;
        for (size_t i = 2; i < poly.size(); ++i) {
            const RasterVertex a = clipper.project(poly[0]), b = clipper.project(poly[i - 1]),
                               c = clipper.project(poly[i]);
            polygon({&a, &b, &c});
        }
    };
    auto line = [&](uint64_t a, uint64_t b) {
        const ClipVertex va = vertex(a), vb = vertex(b);
        if (is_inside(va) && is_inside(vb)) {
            const RasterVertex a = direct(va), b = direct(vb);
            polygon({&a, &b});
            return;
        }
        if (layout.transformed && !(va.v.rhw > 0 && vb.v.rhw > 0))
            return;
        std::vector<ClipVertex> seg = clipper.clip({va, vb}, false);
        if (seg.size() == 2 && seg[0].h[3] > 0 && seg[1].h[3] > 0) {
            const RasterVertex a = clipper.project(seg[0]), b = clipper.project(seg[1]);
            polygon({&a, &b});
        }
    };

    // A strip of two triangles forming an axis-aligned rectangle with flat
    // attributes along the other axis (every blit and fill) is one polygon.
    if (type == D3DPT_TRIANGLESTRIP && count == 2 && !st.wireframe) {
        ClipVertex c[4] = {vertex(0), vertex(1), vertex(2), vertex(3)};
        if (is_inside(c[0]) && is_inside(c[1]) && is_inside(c[2]) && is_inside(c[3])) {
            RasterVertex r[4] = {direct(c[0]), direct(c[1]), direct(c[2]), direct(c[3])};
            if (is_plain_rectangle(r, st.stage_count)) {
                // Strip order zigzags, so the last two corners change places to go round the
                // outline. If any test above fails, the loop below draws the two triangles
                // instead.
                polygon({&r[0], &r[1], &r[3], &r[2]});
                render_target_->level().touch();
                return D3D_OK;
            }
        }
    }

    // A fan of two triangles over a convex quad (a picture drawn through a
    // matrix, as the town's map is) that replaces its pixels: what it
    // replaces is noted once for the quad, not row by row for each triangle.
    if (type == D3DPT_TRIANGLEFAN && count == 2 && call_replaces_ && !all_rows_replaced()) {
        // Nothing is drawn in this block: the loop below still emits both triangles. Fan order
        // already goes round the outline, so the corners need no reordering.
        const ClipVertex c[4] = {vertex(0), vertex(1), vertex(2), vertex(3)};
        if (is_inside(c[0]) && is_inside(c[1]) && is_inside(c[2]) && is_inside(c[3])) {
            const RasterVertex r[4] = {direct(c[0]), direct(c[1]), direct(c[2]), direct(c[3])};
            const RasterVertex* corners[4] = {&r[0], &r[1], &r[2], &r[3]};
            if (replaces_own_pixels(st, corners, 4) && convex_quad(corners)) {
                note_replaced_rows(st, corners, 4);
                // Tells emit() to leave out its own row notes for the two triangles.
                rows_noted_ = true;
            }
        }
    }
    for (uint64_t i = 0; i < count; ++i) {
        switch (type) {
        case D3DPT_TRIANGLELIST:
            triangle(3 * i, 3 * i + 1, 3 * i + 2);
            break;
        case D3DPT_TRIANGLESTRIP:
            // Odd triangles swap their first two vertices to keep the winding.
            if (i & 1)
                triangle(i + 1, i, i + 2);
            else
                triangle(i, i + 1, i + 2);
            break;
        case D3DPT_TRIANGLEFAN:
            triangle(0, i + 1, i + 2);
            break;
        case D3DPT_LINELIST:
            line(2 * i, 2 * i + 1);
            break;
        case D3DPT_LINESTRIP:
            line(i, i + 1);
            break;
        default:
            break;
        }
    }
    // Reset so that the primitives of the next call are noted again. The early return for
    // rectangles comes before the flag can be set.
    rows_noted_ = false;
    render_target_->level().touch();
    return D3D_OK;
}

HRESULT WINAPI DeviceImpl::DrawPrimitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT primitive_count)
{
    const Stream& s = streams_[0];
    if (!s.buffer || s.stride == 0)
        return D3DERR_INVALIDCALL;
    const std::vector<uint8_t>& bytes = s.buffer->bytes();
    // Worked out in 64 bits, as start_vertex times the stride can exceed 32.
    uint64_t start = uint64_t(s.offset) + uint64_t(start_vertex) * s.stride;
    // Also keeps the subtraction below from wrapping; draw() then checks the primitives against
    // the bytes that remain.
    if (start >= bytes.size())
        return D3DERR_INVALIDCALL;
    return draw(type, primitive_count, bytes.data() + start, bytes.size() - size_t(start), s.stride);
}

HRESULT WINAPI DeviceImpl::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitive_count, const void* vertices,
                                           UINT stride)
{
    if (!vertices || stride == 0)
        return D3DERR_INVALIDCALL;
    // The caller vouches for its array: it holds every vertex the count needs.
    HRESULT hr = draw(type, primitive_count, static_cast<const uint8_t*>(vertices), SIZE_MAX, stride);
    // As in Direct3D, drawing from user memory unbinds stream 0.
    if (streams_[0].buffer)
        streams_[0].buffer->Release();
    // Done even when the draw failed. Clearing the whole entry drops the released pointer along
    // with its offset and stride, so a following DrawPrimitive is refused until a buffer is bound.
    streams_[0] = Stream{};
    return hr;
}

} // namespace platform::d3d9
