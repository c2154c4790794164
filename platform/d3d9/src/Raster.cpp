/*
 * Draws polygons and lines into a 32-bit target, taking the cheapest route that the state allows.
 * draw_polygon lets PolygonRows place and bound the corners, builds one plane per attribute from
 * the first three, and then sends each covered row to a solid fill, to a span function chosen in
 * the state, or pixel by pixel to shade_pixel. shade_pixel runs depth test, texture stages, alpha
 * test, fog and blending in that order, and draw_line feeds it as well. The routes have to agree
 * to the bit, so a change to the arithmetic of one must be carried over to the others.
 */
#include "PixelOps.h"
#include "PolygonRows.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace platform::d3d9 {

// 1 leaves the colour alone and 0 gives pure fog colour. Linear fog from 10 to 50 at distance 20
// gives 30 / 40 = 0.75; equal start and end give 1 instead of a division by zero.
float fog_factor(DWORD mode, float distance, float density, float start, float end)
{
    float f = 1.0f;
    switch (mode) {
    case D3DFOG_EXP:
        f = std::exp(-density * distance);
        break;
    case D3DFOG_EXP2: {
        float t = density * distance;
        f = std::exp(-t * t);
        break;
    }
    case D3DFOG_LINEAR:
        f = end != start ? (end - distance) / (end - start) : 1.0f;
        break;
    default:
        break;
    }
    return f < 0 ? 0 : (f > 1 ? 1 : f);
}

namespace {

// Everything one pixel needs from the interpolators.
struct PixelInputs
{
    float z = 0;
    float eye_depth = 1;
    float fog = 1;
    uint32_t color = 0xFFFFFFFF;
    // Texel positions times 65536, with any perspective division already done.
    int64_t u[kMaxStages] = {};
    int64_t v[kMaxStages] = {};
};

// Serves both the depth test and the alpha test, with the new value as a and the stored or
// reference value as b. Alpha values from 0 to 255 are exact as floats, so equality is reliable
// for them. An unknown function passes.
bool compare(DWORD func, float a, float b)
{
    switch (func) {
    case D3DCMP_NEVER:
        return false;
    case D3DCMP_LESS:
        return a < b;
    case D3DCMP_EQUAL:
        return a == b;
    case D3DCMP_LESSEQUAL:
        return a <= b;
    case D3DCMP_GREATER:
        return a > b;
    case D3DCMP_NOTEQUAL:
        return a != b;
    case D3DCMP_GREATEREQUAL:
        return a >= b;
    default:
        return true;
    }
}

// Channel 0 is blue, 1 green, 2 red and 3 alpha.
uint32_t channel(uint32_t c, int i)
{
    return (c >> (8 * i)) & 255;
}

uint32_t stage_arg(DWORD arg, uint32_t diffuse, uint32_t current, uint32_t texel, uint32_t factor)
{
    uint32_t v = 0;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
        v = diffuse;
        break;
    case D3DTA_CURRENT:
        v = current;
        break;
    case D3DTA_TEXTURE:
        v = texel;
        break;
    case D3DTA_TFACTOR:
        v = factor;
        break;
    default:
        v = 0;
        break; // specular, temporary and constant registers are not kept
    }
    // Both modifiers can be set at once: 0x40FFFFFF is complemented to 0xBF000000 and then
    // replicated to 0xBFBFBFBF.
    if (arg & D3DTA_COMPLEMENT)
        v = ~v;
    if (arg & D3DTA_ALPHAREPLICATE)
        v = (v >> 24) * 0x01010101u;
    return v;
}

// Works on single channels from 0 to 255. The signed operations go through int so that a negative
// sum clamps to 0 instead of wrapping; ADDSIGNED of 200 and 100 gives 172. Unknown operations
// return a.
uint32_t stage_op(DWORD op, uint32_t a, uint32_t b)
{
    switch (op) {
    case D3DTOP_SELECTARG1:
        return a;
    case D3DTOP_SELECTARG2:
        return b;
    case D3DTOP_MODULATE:
        return mul255(a, b);
    case D3DTOP_MODULATE2X:
        return std::min<uint32_t>(255, 2 * mul255(a, b));
    case D3DTOP_MODULATE4X:
        return std::min<uint32_t>(255, 4 * mul255(a, b));
    case D3DTOP_ADD:
        return std::min<uint32_t>(255, a + b);
    case D3DTOP_ADDSIGNED:
        return uint32_t(std::clamp(int(a) + int(b) - 128, 0, 255));
    case D3DTOP_ADDSIGNED2X:
        return uint32_t(std::clamp(2 * (int(a) + int(b) - 128), 0, 255));
    case D3DTOP_SUBTRACT:
        return uint32_t(std::max(int(a) - int(b), 0));
    default:
        return a;
    }
}

// The range is either 0 to 2 for colour or 3 to 3 for alpha, and the mask is picked from first
// alone. Bits outside the range are zero, so the caller can OR the two halves together.
uint32_t apply_op(DWORD op, uint32_t a, uint32_t b, int first, int last)
{
    // The common operations on whole words; the same arithmetic per channel.
    uint32_t mask = first == 3 ? 0xFF000000u : 0x00FFFFFFu;
    switch (op) {
    case D3DTOP_SELECTARG1:
        return a & mask;
    case D3DTOP_SELECTARG2:
        return b & mask;
    case D3DTOP_MODULATE:
        return modulate(a, b) & mask;
    default:
        break;
    }
    uint32_t out = 0;
    for (int i = first; i <= last; ++i)
        out |= stage_op(op, channel(a, i), channel(b, i)) << (8 * i);
    return out;
}

// One texture stage's colour and alpha operations on the colour so far.
uint32_t combine_stage(const StageState& stage, uint32_t diffuse, uint32_t current, uint32_t texel,
                       uint32_t factor)
{
    // The colour and alpha halves both read the incoming current, so the alpha operation does not
    // see this stage's new colour.
    const uint32_t c1 = stage_arg(stage.color_arg1, diffuse, current, texel, factor);
    const uint32_t c2 = stage_arg(stage.color_arg2, diffuse, current, texel, factor);
    const uint32_t rgb = apply_op(stage.color_op, c1, c2, 0, 2);
    // A disabled alpha operation passes on the alpha of the stage before.
    uint32_t alpha = current & 0xFF000000u;
    if (stage.alpha_op != D3DTOP_DISABLE) {
        const uint32_t a1 = stage_arg(stage.alpha_arg1, diffuse, current, texel, factor);
        const uint32_t a2 = stage_arg(stage.alpha_arg2, diffuse, current, texel, factor);
        alpha = apply_op(stage.alpha_op, a1, a2, 3, 3);
    }
    return rgb | alpha;
}

// Factors are on a scale where 255 means one. SRCALPHASAT with source alpha 200 and target alpha
// 100 gives min(200, 155) = 155 for the colours and 255 for alpha.
uint32_t blend_factor(DWORD factor, uint32_t src, uint32_t dst, int i)
{
    switch (factor) {
    case D3DBLEND_ZERO:
        return 0;
    case D3DBLEND_ONE:
        return 255;
    case D3DBLEND_SRCCOLOR:
        return channel(src, i);
    case D3DBLEND_INVSRCCOLOR:
        return 255 - channel(src, i);
    case D3DBLEND_SRCALPHA:
        return src >> 24;
    case D3DBLEND_INVSRCALPHA:
        return 255 - (src >> 24);
    case D3DBLEND_DESTALPHA:
        return dst >> 24;
    case D3DBLEND_INVDESTALPHA:
        return 255 - (dst >> 24);
    case D3DBLEND_DESTCOLOR:
        return channel(dst, i);
    case D3DBLEND_INVDESTCOLOR:
        return 255 - channel(dst, i);
    case D3DBLEND_SRCALPHASAT:
        return i == 3 ? 255 : std::min(src >> 24, 255 - (dst >> 24));
    default:
        return 255;
    }
}

uint32_t blend_channel(DWORD op, DWORD sf, DWORD df, uint32_t src, uint32_t dst, int i)
{
    uint32_t s = channel(src, i), d = channel(dst, i);
    // Minimum and maximum compare the plain channels and ignore the blend factors.
    switch (op) {
    case D3DBLENDOP_MIN:
        return std::min(s, d);
    case D3DBLENDOP_MAX:
        return std::max(s, d);
    default:
        break;
    }
    // One rounding of the whole sum, as the specialised loops do.
    int a = int(s * blend_factor(sf, src, dst, i));
    int b = int(d * blend_factor(df, src, dst, i));
    // The products are signed so that a subtraction may fall below zero and be cut to 0.
    int v = op == D3DBLENDOP_SUBTRACT ? a - b : (op == D3DBLENDOP_REVSUBTRACT ? b - a : a + b);
    if (v <= 0)
        return 0;
    // 65025 is 255 * 255. Sums from there up saturate before the division: 200 and 100, both with
    // factor 255, add to 76500 and give 255.
    return v >= 65025 ? 255 : div255(uint32_t(v));
}

uint32_t blend(const RasterState& st, uint32_t src, uint32_t dst)
{
    // The usual factors on whole words, with results equal to the
    // per-channel sums below.
    if (!st.separate_alpha && st.blend_op == D3DBLENDOP_ADD) {
        // The two weights add up to 255, so no channel can overflow and no saturation is needed.
        if (st.src_blend == D3DBLEND_SRCALPHA && st.dest_blend == D3DBLEND_INVSRCALPHA)
            return blend_src_alpha(src, dst, src >> 24);
        // src * 255 / 255 is exactly src, so rounding the target's share alone gives the same
        // result as rounding the whole sum.
        if (st.src_blend == D3DBLEND_ONE && st.dest_blend == D3DBLEND_INVSRCALPHA)
            return blend_premultiplied(src, dst, src >> 24);
        if (st.src_blend == D3DBLEND_ONE && st.dest_blend == D3DBLEND_ZERO)
            return src;
    }
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i)
        out |= blend_channel(st.blend_op, st.src_blend, st.dest_blend, src, dst, i) << (8 * i);
    bool separate = st.separate_alpha;
    uint32_t a = separate
                     ? blend_channel(st.blend_op_alpha, st.src_blend_alpha, st.dest_blend_alpha, src, dst, 3)
                     : blend_channel(st.blend_op, st.src_blend, st.dest_blend, src, dst, 3);
    return out | a << 24;
}

// Blends a shaded colour into the target pixel at `dp`.
inline void write_pixel(const RasterState& st, uint32_t* dp, uint32_t current)
{
    // Without target alpha the stored top byte counts as 255, both for factors that read it and in
    // the word written back.
    uint32_t dst = st.target_has_alpha ? *dp : (*dp | 0xFF000000u);
    uint32_t result = st.blend ? blend(st, current, dst) : current;
    *dp = st.target_has_alpha ? result : (result | 0xFF000000u);
}

// The whole fixed-function pipeline for one pixel that passed coverage.
void shade_pixel(const RasterState& st, int x, int y, const PixelInputs& in)
{
    // The depth pointer is formed only when the state tests or writes depth, so other draws need
    // no depth buffer.
    float* zp = nullptr;
    if (st.z_test || st.z_write)
        zp = st.depth + size_t(y) * st.depth_pitch + x;
    if (st.z_test && !compare(st.z_func, in.z, *zp))
        return;

    uint32_t diffuse = in.color;
    uint32_t current = diffuse;
    for (int s = 0; s < st.stage_count; ++s) {
        const StageState& stage = st.stages[s];
        // Opaque white stands in for a missing texture, and modulating by it leaves the other
        // argument unchanged.
        uint32_t texel = 0xFFFFFFFF;
        if (stage.has_texture) {
            texel = stage.linear ? sample_linear(stage.texture, in.u[s], in.v[s], stage.wrap_u, stage.wrap_v)
                                 : sample_point(stage.texture, in.u[s], in.v[s], stage.wrap_u, stage.wrap_v);
        }
        current = combine_stage(stage, diffuse, current, texel, st.texture_factor);
    }

    // A pixel dropped here changes neither target nor depth, which is why the depth write has to
    // wait until the end.
    if (st.alpha_test && !compare(st.alpha_func, float(current >> 24), float(st.alpha_ref)))
        return;

    if (st.pixel_fog || st.vertex_fog) {
        float distance = st.fog_uses_w ? in.eye_depth : in.z;
        float f = st.pixel_fog ? fog_factor(st.fog_mode, distance, st.fog_density, st.fog_start, st.fog_end)
                               : std::clamp(in.fog, 0.0f, 1.0f);
        // Fog weights are rounded to 0..255: a factor of 0.5 becomes 128, and channel 200 over fog
        // 100 gives (25600 + 12700) / 255, rounded to 150. The alpha is carried over without fog.
        uint32_t fi = uint32_t(f * 255.0f + 0.5f);
        uint32_t out = current & 0xFF000000u;
        for (int i = 0; i < 3; ++i)
            out |= div255(channel(current, i) * fi + channel(st.fog_color, i) * (255 - fi)) << (8 * i);
        current = out;
    }

    write_pixel(st, st.target + size_t(y) * st.target_pitch + x, current);
    if (st.z_write)
        *zp = in.z;
}

// Solid runs: every pixel of a draw without textures, depth or fog, whose
// colour is one constant, gets the same shaded colour; it is worked out
// once per polygon and only blended per pixel. Off for tests that compare
// these runs with the pipeline above.
std::atomic<bool> solid_allowed{true};

// The colour every pixel of such a polygon leaves the stages and fog with;
// false when the polygon is not one (or its alpha test drops every pixel,
// which `drawn` then tells).
bool solid_color(const RasterState& st, uint32_t diffuse, uint32_t& current, bool& drawn)
{
    // Solid runs neither read nor write depth and have no per-pixel fog, so a state using any of
    // these must take another route.
    if (!solid_allowed.load(std::memory_order_relaxed) || st.z_test || st.z_write || st.pixel_fog ||
        st.vertex_fog)
        return false;
    for (int s = 0; s < st.stage_count; ++s)
        if (st.stages[s].has_texture)
            return false;
    current = diffuse;
    // This repeats the stage loop and alpha test of shade_pixel, with the same white texel, and
    // must stay in step with them.
    for (int s = 0; s < st.stage_count; ++s) {
        const StageState& stage = st.stages[s];
        const uint32_t texel = 0xFFFFFFFF;
        current = combine_stage(stage, diffuse, current, texel, st.texture_factor);
    }
    // A failed alpha test still returns true, with drawn false, and draw_polygon then leaves out
    // the whole polygon.
    drawn = !st.alpha_test || compare(st.alpha_func, float(current >> 24), float(st.alpha_ref));
    return true;
}

// Whether blending `current` into any pixel gives `current` itself: an
// opaque colour blended by its alpha (or added to nothing of the target).
bool blend_replaces(const RasterState& st, uint32_t current)
{
    if (!st.blend)
        return true;
    if (st.separate_alpha || st.blend_op != D3DBLENDOP_ADD)
        return false;
    // At alpha 255 the target's factor is 0, so src * 255 / 255 gives back the source.
    const bool opaque = current >> 24 == 255;
    return (st.src_blend == D3DBLEND_ONE && st.dest_blend == D3DBLEND_ZERO) ||
           (opaque && st.dest_blend == D3DBLEND_INVSRCALPHA &&
            (st.src_blend == D3DBLEND_SRCALPHA || st.src_blend == D3DBLEND_ONE));
}

// One row of a solid polygon: a plain fill where blending would give the
// colour itself.
void solid_span(const RasterState& st, uint32_t* dp, int count, uint32_t current)
{
    // A screen's backdrop is an opaque fill with blending on, every frame.
    if (blend_replaces(st, current)) {
        // The top byte is forced to 255 just as write_pixel does, so a filled row and a blended
        // one store the same words.
        std::fill_n(dp, count, st.target_has_alpha ? current : (current | 0xFF000000u));
        return;
    }
    for (int i = 0; i < count; ++i)
        write_pixel(st, dp + i, current);
}

// Takes blue, green, red and alpha as floats on a 0..255 scale. Clamping comes first because
// converting an out-of-range float to an integer is undefined; 127.5 rounds up to 128.
uint32_t pack_color(const float* c)
{
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
        float v = std::clamp(c[i], 0.0f, 255.0f);
        out |= uint32_t(v + 0.5f) << (8 * i);
    }
    return out;
}

// Attribute slots interpolated across a triangle.
enum Slot
{
    // kB to kA follow the byte order of a packed colour, which lets the loops use kB + i as
    // channel i. kTex must stay last, as two slots per stage start there.
    kZ,
    kRhw,
    kB,
    kG,
    kR,
    kA,
    kFog,
    kTex
};
constexpr int kSlots = kTex + 2 * kMaxStages;

// Holds one plane per attribute, anchored at the first corner. With base 10, dx 2 and dy 1, the
// point 3 right and 4 down of it gets 10 + 6 + 4 = 20. In perspective, fog, texture coordinates
// and varying colours are held multiplied by rhw.
struct Setup
{
    float x0 = 0, y0 = 0;
    float base[kSlots] = {};
    float dx[kSlots] = {};
    float dy[kSlots] = {};
    int count = kTex;
    bool perspective = false;
    bool constant_color = false;

    float at(int k, float x, float y) const { return base[k] + dx[k] * (x - x0) + dy[k] * (y - y0); }
};

// In perspective an attribute is not linear across the screen, but attribute * rhw and rhw are, so
// the product is interpolated and divided again per pixel. z and rhw go in as they are. A flat
// colour is also left unmultiplied, because its users do not divide it.
void gather(const RasterState& st, const RasterVertex& v, const RasterVertex& flat, bool perspective,
            float* out)
{
    float w = perspective ? v.rhw : 1.0f;
    out[kZ] = v.z;
    out[kRhw] = v.rhw;
    const float* color = st.flat ? flat.color : v.color;
    for (int i = 0; i < 4; ++i)
        out[kB + i] = color[i] * (st.flat ? 1.0f : w);
    out[kFog] = v.fog * w;
    for (int s = 0; s < st.stage_count; ++s) {
        const StageState& stage = st.stages[s];
        const float* t = v.tex[stage.coord_set];
        // Coordinates are turned into texels of the stage's texture: 0.5 on a width of 64 becomes
        // 32.
        out[kTex + 2 * s] = t[0] * float(stage.texture.width) * w;
        out[kTex + 2 * s + 1] = t[1] * float(stage.texture.height) * w;
    }
}

void fill_inputs(const RasterState& st, const Setup& su, float fx, float fy, PixelInputs& in)
{
    float rhw = su.at(kRhw, fx, fy);
    // Multiplying by w undoes the rhw factor from gather: a stored 16 at rhw 0.5 is 16 * 2 = 32
    // texels. An rhw of zero uses 1 instead of dividing.
    float w = su.perspective && rhw != 0 ? 1.0f / rhw : 1.0f;
    in.z = su.at(kZ, fx, fy);
    in.eye_depth = rhw != 0 ? 1.0f / rhw : 0.0f;
    float c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = su.constant_color ? su.base[kB + i] : su.at(kB + i, fx, fy) * w;
    in.color = pack_color(c);
    in.fog = su.at(kFog, fx, fy) * w;
    for (int s = 0; s < st.stage_count; ++s) {
        if (!st.stages[s].has_texture)
            continue;
        in.u[s] = to_fixed(su.at(kTex + 2 * s, fx, fy) * w);
        in.v[s] = to_fixed(su.at(kTex + 2 * s + 1, fx, fy) * w);
    }
}

} // namespace

void draw_triangle(const RasterState& st, const RasterVertex& va, const RasterVertex& vb,
                   const RasterVertex& vc)
{
    const RasterVertex* v[3] = {&va, &vb, &vc};
    draw_polygon(st, v, 3);
}

// n is 3 or 4, as PolygonRows has room for four corners. A fourth corner shapes the outline and
// counts in the checks for perspective and constant colour, but the planes come from the first
// three alone.
void draw_polygon(const RasterState& st, const RasterVertex* const* corners, int n)
{
    PolygonRows rows;
    if (!rows.place(st, corners, n))
        return;
    // Placing comes first, so culled polygons and those without area draw no outline either.
    // draw_line leaves out its end pixel, so each corner is left to the edge that starts there.
    if (st.wireframe) {
        for (int i = 0; i < n; ++i)
            draw_line(st, *corners[i], *corners[(i + 1) % n]);
        return;
    }
    // The first corner colours a flat polygon. bound() may reverse the order, but only from index
    // 1 on, so this is also rows.v[0].
    const RasterVertex& flat = *corners[0];
    if (!rows.bound(st))
        return;
    // Every pixel lies in columns [x_lo, x_hi].
    if (rows.x_hi < st.window_left || rows.x_lo >= st.window_right)
        return;
    const RasterVertex* const* v = rows.v;
    const int64_t* X = rows.X;
    const int64_t* Y = rows.Y;

    Setup su;
    bool perspective = false;
    for (int i = 1; i < n; ++i)
        perspective = perspective || v[i]->rhw != v[0]->rhw;
    su.perspective = perspective;
    float attr[3][kSlots];
    for (int i = 0; i < 3; ++i)
        gather(st, *v[i], flat, perspective, attr[i]);
    su.count = kTex + 2 * st.stage_count;
    float fx[3], fy[3];
    for (int i = 0; i < 3; ++i) {
        // The planes use the corners snapped to 1/256 pixel, the same ones that decide coverage:
        // 2688 becomes 10.5.
        fx[i] = float(X[i]) / kSub;
        fy[i] = float(Y[i]) / kSub;
    }
    su.x0 = fx[0];
    su.y0 = fy[0];
    // plane_area counts in 1/65536 of a square pixel, and bound() has made sure it is above zero,
    // so the divisions below are defined.
    float farea = float(rows.plane_area) / float(kSub * kSub);
    float e1x = fx[1] - fx[0], e1y = fy[1] - fy[0], e2x = fx[2] - fx[0], e2y = fy[2] - fy[0];
    for (int k = 0; k < su.count; ++k) {
        float d1 = attr[1][k] - attr[0][k], d2 = attr[2][k] - attr[0][k];
        su.base[k] = attr[0][k];
        // Solves the plane through three corners. With edges (10, 0) and (0, 10) the area term is
        // 100, and a rise of 5 along the first edge gives dx = 5 * 10 / 100 = 0.5.
        su.dx[k] = (d1 * e2y - d2 * e1y) / farea;
        su.dy[k] = (d2 * e1x - d1 * e2x) / farea;
    }
    su.constant_color = st.flat;
    if (!su.constant_color) {
        su.constant_color = true;
        for (int i = 1; i < n; ++i)
            su.constant_color = su.constant_color && std::equal(flat.color, flat.color + 4, v[i]->color);
    }
    if (su.constant_color) {
        for (int i = 0; i < 4; ++i) {
            // The plain colour replaces what may be a product with rhw, and zero slopes make the
            // plane return it exactly at any pixel.
            su.base[kB + i] = flat.color[i];
            su.dx[kB + i] = su.dy[kB + i] = 0;
        }
    }
    // Affine interpolation is exact when every vertex has the same 1/w.
    if (!perspective)
        su.perspective = false;

    // Filters and mip levels chosen per triangle work on a copy of the state
    // with the chosen level's view and coordinates in its texels.
    // Made only when needed: the state is large, and most draws never copy it.
    std::optional<RasterState> copy;
    const RasterState* chosen = &st;
    if (st.per_triangle_sampling) {
        RasterState& local = copy.emplace(st);
        // Slopes are taken at the centre of the first three corners, and one filter and level then
        // serve the whole polygon.
        float cx = (fx[0] + fx[1] + fx[2]) / 3.0f, cy = (fy[0] + fy[1] + fy[2]) / 3.0f;
        float q = perspective ? su.at(kRhw, cx, cy) : 1.0f;
        auto slope = [&](int k, float& ddx, float& ddy) {
            if (!perspective || q == 0) {
                ddx = su.dx[k];
                ddy = su.dy[k];
                return;
            }
            float a = su.at(k, cx, cy);
            // The quotient rule: the attribute is a / q, and its derivative is (a' * q - a * q') /
            // q^2.
            ddx = (su.dx[k] * q - a * su.dx[kRhw]) / (q * q);
            ddy = (su.dy[k] * q - a * su.dy[kRhw]) / (q * q);
        };
        for (int s = 0; s < local.stage_count; ++s) {
            StageState& stage = local.stages[s];
            if (!stage.has_texture)
                continue;
            float ux, uy, vx, vy;
            slope(kTex + 2 * s, ux, uy);
            slope(kTex + 2 * s + 1, vx, vy);
            // The larger of the texel distances covered by one pixel step across and one step
            // down. Exactly 1 counts as magnified.
            float rho = std::max(std::sqrt(ux * ux + vx * vx), std::sqrt(uy * uy + vy * vy));
            bool minified = rho > 1.0f;
            stage.linear = minified ? stage.min_linear : stage.mag_linear;
            if (!stage.mip || !minified)
                continue;
            // Rounds to the nearest level on a log scale: 3 texels per pixel give floor(1.58 +
            // 0.5) = 2, while 2.5 give level 1. The clamp keeps the index within the levels the
            // stage has.
            int level = std::clamp(int(std::floor(std::log2(rho) + 0.5f)), 0, stage.level_count - 1);
            if (level == 0)
                continue;
            const TextureView& view = stage.levels[level];
            // The planes were measured in level 0 texels. Going from a width of 64 to 16 scales
            // base and slopes by 0.25, so the coordinates match the smaller view.
            float scale[2] = {float(view.width) / float(stage.levels[0].width),
                              float(view.height) / float(stage.levels[0].height)};
            for (int c = 0; c < 2; ++c) {
                int k = kTex + 2 * s + c;
                su.base[k] *= scale[c];
                su.dx[k] *= scale[c];
                su.dy[k] *= scale[c];
            }
            stage.texture = view;
        }
        // This has to follow the loop, since the span functions copied from st were chosen before
        // the filter and texture view changed.
        prepare_fast_path(local);
        chosen = &local;
    }
    const RasterState& rst = *chosen;

    SpanFn fast = nullptr;
    LevelSpanFn level = nullptr;
    uint32_t multiplier = 0xFFFFFFFF;
    PerspectivePlanes planes;
    if (rst.fast_plain && su.constant_color) {
        // Channels covered by the mask become 255, a factor of one. If the whole word is then
        // ones, multiplying would change nothing and the plain loop serves.
        multiplier = pack_color(flat.color) | rst.fast_select_mask;
        if (!perspective) {
            fast = multiplier == 0xFFFFFFFF ? rst.fast_plain : rst.fast_modulate;
        } else {
            fast = multiplier == 0xFFFFFFFF ? rst.fast_plain_perspective : rst.fast_modulate_perspective;
            level = multiplier == 0xFFFFFFFF ? rst.fast_plain_level : rst.fast_modulate_level;
            planes.x0 = su.x0;
            planes.y0 = su.y0;
            // The order is rhw, u, v. The fast loops get the coordinates of stage 0 alone.
            const int slots[3] = {kRhw, kTex, kTex + 1};
            for (int i = 0; i < 3; ++i) {
                planes.base[i] = su.base[slots[i]];
                planes.dx[i] = su.dx[slots[i]];
                planes.dy[i] = su.dy[slots[i]];
            }
        }
    }

    uint32_t solid = 0;
    bool solid_drawn = true;
    const bool is_solid =
        !fast && su.constant_color && solid_color(rst, pack_color(flat.color), solid, solid_drawn);
    if (is_solid && !solid_drawn)
        return;

    int64_t fast_du = 0, fast_dv = 0;
    // With no change of u down the rows, u(x, y) is exactly u(x, y0): the
    // row term is a zero (of either sign), which leaves every sum alone.
    const bool u_by_x_only = su.dy[kTex] == 0.0f;
    bool have_u = false;
    int last_xl = 0;
    int64_t last_u = 0;
    if (fast && !perspective) {
        fast_du = to_fixed(su.dx[kTex]);
        fast_dv = to_fixed(su.dx[kTex + 1]);
    }

    // INT_MIN and INT_MAX stand for an open side, so a state without a window skips the test on
    // each row.
    const bool windowed = rst.window_left > INT_MIN || rst.window_right < INT_MAX;
    // Pixels of a row outside the window that a run drawn whole or widened
    // to its groups of four writes, put back afterwards.
    std::vector<std::pair<int, uint32_t>> outside;
    const int y_last = rows.y_last;
    for (int py = rows.y_first; py <= y_last; ++py) {
        int xl = 0, xr = -1;
        // row() advances the edges as it goes, so it must be called for each py in turn, before
        // anything below may skip the row.
        if (!rows.row(py, xl, xr))
            continue;
        // The row's pixels inside the window; each is worked out from the
        // row's own start, as when the row is drawn whole.
        int wl = xl, wr = xr;
        if (windowed) {
            wl = std::max(xl, rst.window_left);
            wr = std::min(xr, rst.window_right - 1);
            if (wl > wr)
                continue;
        }
        float fyc = float(py);
        uint32_t* const row_pixels = rst.target + size_t(py) * rst.target_pitch;
        if (is_solid) {
            solid_span(rst, row_pixels + wl, wr - wl + 1, solid);
            continue;
        }
        if (fast) {
            const StageState& s0 = rst.stages[0];
            FastSpan span;
            span.dst = rst.target + size_t(py) * rst.target_pitch + xl;
            span.count = xr - xl + 1;
            if (perspective) {
                span.planes = &planes;
                span.x = xl;
                span.y = py;
            } else {
                // Where u does not change down the rows (every upright
                // sprite), a row starting at the last row's x starts at its u.
                if (!u_by_x_only || !have_u || xl != last_xl) {
                    last_u = to_fixed(su.at(kTex, float(xl), fyc));
                    last_xl = xl;
                    have_u = true;
                }
                span.u = last_u;
                span.v = to_fixed(su.at(kTex + 1, float(xl), fyc));
            }
            span.du = fast_du;
            span.dv = fast_dv;
            span.texture = &s0.texture;
            span.multiplier = multiplier;
            span.alpha_ref = rst.fast_alpha_ref;
            span.alpha_or = rst.target_has_alpha ? 0 : 0xFF000000u;
            outside.clear();
            if (wl > xl || wr < xr) {
                // A straight run starts at the window's group of four, so
                // that every pixel is in the group it is in when the row is
                // drawn whole; a run in perspective is drawn whole.
                int from = xl, to = xr + 1;
                if (!perspective) {
                    // With xl 10, xr 40 and a window of 17 to 20, from is 10 + 4 = 14 and to is 10
                    // + 12 = 22. The span covers 14 to 21, and its pointer, u and v move on by the
                    // same 4 pixels.
                    from = xl + ((wl - xl) & ~3);
                    to = std::min(xr + 1, xl + ((wr + 1 - xl + 3) & ~3));
                    span.dst += from - xl;
                    span.count = to - from;
                    span.u += span.du * (from - xl);
                    span.v += span.dv * (from - xl);
                    span.part_of_row = true;
                }
                // The pixels beyond the window are saved before the span overwrites them; in that
                // example they are 14, 15, 16 and 21.
                for (int x = from; x < to; ++x)
                    if (x < wl || x > wr)
                        outside.emplace_back(x, row_pixels[x]);
            }
            // The next row's pixels are read by blending: ask for them while this row runs.
            if (py < y_last) {
                const char* next = reinterpret_cast<const char*>(span.dst + rst.target_pitch);
                // Sixteen 4-byte pixels make 64 bytes, the usual x86 cache line. The span may
                // start in the middle of a line, so its last pixel is asked for separately.
                for (int i = 0; i < span.count; i += 16)
                    _mm_prefetch(next + size_t(i) * 4, _MM_HINT_T0);
                _mm_prefetch(next + size_t(span.count - 1) * 4, _MM_HINT_T0);
            }
            if (level)
                level(span, fast);
            else
                fast(span);
            for (const auto& [x, pixel] : outside)
                row_pixels[x] = pixel;
            continue;
        }
        PixelInputs in;
        if (!perspective) {
            // Affine coordinates step in fixed point exactly as the fast loops do.
            int64_t u0[kMaxStages], v0[kMaxStages], du[kMaxStages], dv[kMaxStages];
            for (int s = 0; s < rst.stage_count; ++s) {
                // Coordinates start at xl even when the window starts later, and the loop
                // multiplies by px - xl, so a pixel gets the same texel with or without a window.
                u0[s] = to_fixed(su.at(kTex + 2 * s, float(xl), fyc));
                v0[s] = to_fixed(su.at(kTex + 2 * s + 1, float(xl), fyc));
                du[s] = to_fixed(su.dx[kTex + 2 * s]);
                dv[s] = to_fixed(su.dx[kTex + 2 * s + 1]);
            }
            for (int px = wl; px <= wr; ++px) {
                float fxc = float(px);
                in.z = su.at(kZ, fxc, fyc);
                // All corners share one rhw here, so the first corner's value serves without
                // interpolation.
                float rhw = su.base[kRhw];
                in.eye_depth = rhw != 0 ? 1.0f / rhw : 0.0f;
                float c[4];
                for (int i = 0; i < 4; ++i)
                    c[i] = su.at(kB + i, fxc, fyc);
                in.color = pack_color(c);
                in.fog = su.at(kFog, fxc, fyc);
                for (int s = 0; s < rst.stage_count; ++s) {
                    in.u[s] = u0[s] + du[s] * (px - xl);
                    in.v[s] = v0[s] + dv[s] * (px - xl);
                }
                shade_pixel(rst, px, py, in);
            }
        } else {
            for (int px = wl; px <= wr; ++px) {
                fill_inputs(rst, su, float(px), fyc, in);
                shade_pixel(rst, px, py, in);
            }
        }
    }
}

void draw_line(const RasterState& st, const RasterVertex& a, const RasterVertex& b)
{
    // Written as a negated test so that NaN, for which every comparison is false, is dropped too.
    // The limit also keeps the conversions to int below in range.
    if (!(std::fabs(a.x) <= 65536.0f && std::fabs(a.y) <= 65536.0f && std::fabs(b.x) <= 65536.0f &&
          std::fabs(b.y) <= 65536.0f))
        return;
    float dx = b.x - a.x, dy = b.y - a.y;
    // Stepping one pixel at a time along the longer axis leaves no gaps. If the ends are equal on
    // that axis the line has no length and draws nothing.
    bool x_major = std::fabs(dx) >= std::fabs(dy);
    float major_a = x_major ? a.x : a.y, major_b = x_major ? b.x : b.y;
    if (major_a == major_b)
        return;
    // Pixels whose centres the line enters, the end point's own pixel left out.
    int step = major_b > major_a ? 1 : -1;
    // Pixel centres lie on whole numbers. From 2.3 to 5.3 the pixels are 2, 3 and 4; backwards
    // they are 5, 4 and 3. A line going on from 5.3 starts with pixel 5, so joined lines do not
    // draw it twice.
    int first = step > 0 ? int(std::ceil(major_a - 0.5f)) : int(std::floor(major_a + 0.5f));
    int end = step > 0 ? int(std::ceil(major_b - 0.5f)) : int(std::floor(major_b + 0.5f));
    float attr_a[kSlots], attr_b[kSlots];
    // Lines always interpolate in perspective form, so the values are divided by rhw again below.
    // Passing a as the flat corner gives both ends its colour.
    gather(st, a, a, true, attr_a);
    gather(st, b, a, true, attr_b);
    for (int m = first; m != end; m += step) {
        float t = (float(m) - major_a) / (major_b - major_a);
        // The first centre may lie up to half a pixel before the start, as 2 does for 2.3, which
        // would carry the attributes beyond the end's own values.
        t = std::clamp(t, 0.0f, 1.0f);
        float minor = x_major ? a.y + dy * t : a.x + dx * t;
        int n = int(std::floor(minor + 0.5f));
        int px = x_major ? m : n, py = x_major ? n : m;
        // Clipping skips single pixels and leaves the ends alone, so the clip does not shift the
        // positions or attributes of the pixels that remain.
        if (px < st.clip_left || px >= st.clip_right || py < st.clip_top || py >= st.clip_bottom ||
            px < st.window_left || px >= st.window_right)
            continue;
        float values[kSlots];
        for (int k = 0; k < kTex + 2 * st.stage_count; ++k)
            values[k] = attr_a[k] + (attr_b[k] - attr_a[k]) * t;
        float w = values[kRhw] != 0 ? 1.0f / values[kRhw] : 1.0f;
        PixelInputs in;
        in.z = values[kZ];
        in.eye_depth = w;
        float c[4];
        for (int i = 0; i < 4; ++i)
            c[i] = st.flat ? a.color[i] : values[kB + i] * w;
        in.color = pack_color(c);
        in.fog = values[kFog] * w;
        for (int s = 0; s < st.stage_count; ++s) {
            in.u[s] = to_fixed(values[kTex + 2 * s] * w);
            in.v[s] = to_fixed(values[kTex + 2 * s + 1] * w);
        }
        shade_pixel(st, px, py, in);
    }
}

// The switch is shared by all draws, and solid_color reads it once for each polygon it is asked
// about.
void allow_solid_spans(bool allowed)
{
    solid_allowed.store(allowed, std::memory_order_relaxed);
}

} // namespace platform::d3d9
