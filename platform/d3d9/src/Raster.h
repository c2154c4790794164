#pragma once
// The rasteriser: screen-space triangles and lines with Direct3D's rules
// (pixel centres at integer coordinates, top-left fill rule, last pixel of a
// line left out), fixed-function texture stages, alpha test, fog, depth and
// blending. The device turns its states into a RasterState once per draw.

#include "Common.h"

#include <climits>

namespace platform::d3d9 {

constexpr int kMaxStages = 8;
constexpr int kMaxCoordSets = 8;
constexpr int kMaxLevels = 13; // 4096 texels down to 1

// A vertex after transformation, in render-target pixels.
struct RasterVertex
{
    float x = 0, y = 0, z = 0, rhw = 1;
    float color[4] = {255, 255, 255, 255}; // b, g, r, a as 0..255
    float fog = 1;                         // vertex fog factor, 1 = no fog
    float eye_depth = 1;                   // for pixel fog
    float tex[kMaxCoordSets][2] = {};
};

struct TextureView
{
    const uint32_t* texels = nullptr; // 0xAARRGGBB, pitch = width
    int width = 0;
    int height = 0;
    // Every texel is `uniform_word`: filtered samples are that word too.
    bool uniform = false;
    uint32_t uniform_word = 0;
    // Where filtered runs may skip: per row, a bit for each eight columns,
    // set where one of them has an alpha above 0 (row_words 64-bit words a
    // row). Null when no eight columns are clear, or not worked out.
    const uint64_t* shown = nullptr;
    int shown_row_words = 0;
    // Which texels these are, a number no other texels have had (0: not
    // known, nothing kept for them): filtered runs over mostly clear texels
    // are kept by it (Raster_fast.cpp).
    uint64_t stamp = 0;
};

struct StageState
{
    DWORD color_op = D3DTOP_DISABLE;
    DWORD color_arg1 = D3DTA_TEXTURE;
    DWORD color_arg2 = D3DTA_CURRENT;
    DWORD alpha_op = D3DTOP_DISABLE;
    DWORD alpha_arg1 = D3DTA_TEXTURE;
    DWORD alpha_arg2 = D3DTA_CURRENT;
    int coord_set = 0;
    bool has_texture = false;
    TextureView texture; // the level sampled
    bool wrap_u = true;
    bool wrap_v = true;
    bool linear = false;
    // Per-triangle choices: the filter by magnification or minification,
    // and with a mip filter the level nearest to the texel-to-pixel ratio.
    bool mag_linear = false;
    bool min_linear = false;
    bool mip = false;
    int level_count = 1;
    TextureView levels[kMaxLevels];
};

// One run of pixels for a specialised loop: affine texture coordinates in
// fixed point, one colour multiplier for the whole run.
// The planes of 1/w and of u/w, v/w (in texels) of a perspective triangle:
// value = base + dx * (x - x0) + dy * (y - y0), in that order of operations.
struct PerspectivePlanes
{
    float x0 = 0, y0 = 0;
    float base[3] = {}, dx[3] = {}, dy[3] = {};
};

struct FastSpan
{
    uint32_t* dst = nullptr;
    int count = 0;
    int64_t u = 0, v = 0, du = 0, dv = 0;
    const TextureView* texture = nullptr;
    uint32_t multiplier = 0xFFFFFFFF;
    int alpha_ref = -1; // a pixel is drawn when its alpha is above this
    uint32_t alpha_or = 0;
    // Set for perspective runs, which divide per pixel: the planes and the
    // run's first pixel.
    const PerspectivePlanes* planes = nullptr;
    int x = 0, y = 0;
    // A part of a longer run (drawn in a window): runs kept for the whole
    // picture's rows are not asked for.
    bool part_of_row = false;
};
using SpanFn = void (*)(const FastSpan&);
// A perspective loop for runs along which 1/w and v stay constant (floors
// seen without roll); it hands any other run, or any part it cannot take,
// to the general perspective loop given.
using LevelSpanFn = void (*)(const FastSpan&, SpanFn general);

// The blendings the specialised loops take on.
enum SpanBlend
{
    kOpaque,
    kSrcAlpha,
    kPremultiplied,
    kSrcAlphaMaxAlpha,
    kPremultipliedMaxAlpha,
    // The source by its alpha added to the target (the additive draw mode);
    // straight runs only: runs in perspective take the general pipeline.
    kAdditive
};

struct RasterState
{
    uint32_t* target = nullptr;
    int target_pitch = 0; // in pixels
    bool target_has_alpha = true;
    float* depth = nullptr;
    int depth_pitch = 0;
    bool z_test = false;
    bool z_write = false;
    DWORD z_func = D3DCMP_LESSEQUAL;
    // Pixels outside [left, right) x [top, bottom) are never touched.
    int clip_left = 0, clip_top = 0, clip_right = 0, clip_bottom = 0;
    // Columns outside [window_left, window_right) are left as they are, but
    // unlike the clip the window moves no row's start: the pixels inside it
    // come out exactly as when the whole row is drawn.
    int window_left = INT_MIN, window_right = INT_MAX;
    int stage_count = 0; // stages before the first disabled one
    StageState stages[kMaxStages];
    DWORD texture_factor = 0xFFFFFFFF;
    bool blend = false;
    DWORD src_blend = D3DBLEND_ONE, dest_blend = D3DBLEND_ZERO, blend_op = D3DBLENDOP_ADD;
    bool separate_alpha = false;
    DWORD src_blend_alpha = D3DBLEND_ONE, dest_blend_alpha = D3DBLEND_ZERO, blend_op_alpha = D3DBLENDOP_ADD;
    bool alpha_test = false;
    DWORD alpha_func = D3DCMP_ALWAYS;
    int alpha_ref = 0;
    bool pixel_fog = false;
    bool vertex_fog = false;
    DWORD fog_mode = D3DFOG_NONE;
    bool fog_uses_w = true; // pixel fog by eye depth, else by the depth value
    uint32_t fog_color = 0;
    float fog_density = 1, fog_start = 0, fog_end = 1;
    DWORD cull = D3DCULL_CCW;
    bool flat = false;
    bool wireframe = false;
    bool per_triangle_sampling = false;

    // Set by prepare_fast_path: the specialised loops for the draw, or null.
    SpanFn fast_plain = nullptr;
    SpanFn fast_modulate = nullptr;
    SpanFn fast_plain_perspective = nullptr;
    SpanFn fast_modulate_perspective = nullptr;
    LevelSpanFn fast_plain_level = nullptr;
    LevelSpanFn fast_modulate_level = nullptr;
    uint32_t fast_select_mask = 0; // channels taken from the texture alone
    int fast_alpha_ref = -1;
    int fast_blend = -1; // the SpanBlend of the specialised loops
};

// Chooses the specialised span loops once per draw call: one texture stage
// (texture, optionally modulated by the diffuse colour), point or linear
// filter, both axes clamped or both wrapped, no depth, no fog, opaque or
// standard/premultiplied alpha blending (separate alpha by maximum too) into
// a 32-bit target; affine and perspective variants. A triangle takes them
// when its diffuse colour is constant; they give the general pipeline's bits.
void prepare_fast_path(RasterState& state);
// The level perspective loop for one choice of filter, addressing,
// modulation and blending.
LevelSpanFn pick_level_span(bool linear, bool wrap, bool modulate, SpanBlend blend);
// Whether the level perspective loops may use AVX2 where the processor has
// it (they use SSE2 alone otherwise); from the next draw on. For tests,
// which check both.
void allow_avx2_spans(bool allowed);
// Whether polygons of one colour without textures, depth or fog fill their
// rows with that colour shaded once (the default) rather than shading each
// pixel; from the next draw on. For tests, which compare the two.
void allow_solid_spans(bool allowed);

void draw_triangle(const RasterState& state, const RasterVertex& a, const RasterVertex& b,
                   const RasterVertex& c);
// A convex quad (corners in order) whose attributes lie on the planes of
// its first three corners, drawn as one polygon: the same pixels as its
// two triangles cover, in one pass.
void draw_polygon(const RasterState& state, const RasterVertex* const* corners, int n);
void draw_line(const RasterState& state, const RasterVertex& a, const RasterVertex& b);

// Fog factor (0 = all fog colour, 1 = none) for an eye distance.
float fog_factor(DWORD mode, float distance, float density, float start, float end);

} // namespace platform::d3d9
