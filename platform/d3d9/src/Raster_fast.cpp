#include "PixelOps.h"

namespace platform::d3d9 {

namespace {

enum BlendKind { kOpaque, kSrcAlpha, kPremultiplied, kSrcAlphaMaxAlpha, kPremultipliedMaxAlpha };

inline uint32_t modulate_by(uint32_t texel, uint32_t m)
{
    return mul255(texel >> 24, m >> 24) << 24 | mul255((texel >> 16) & 255, (m >> 16) & 255) << 16 |
           mul255((texel >> 8) & 255, (m >> 8) & 255) << 8 | mul255(texel & 255, m & 255);
}

template <int Blend>
inline uint32_t blend_pixel(uint32_t src, uint32_t dst)
{
    uint32_t a = src >> 24;
    switch (Blend) {
    case kSrcAlpha:
        return blend_src_alpha(src, dst, a);
    case kPremultiplied:
        return blend_premultiplied(src, dst, a);
    case kSrcAlphaMaxAlpha: {
        uint32_t da = dst >> 24;
        return (blend_src_alpha(src, dst, a) & 0x00FFFFFFu) | (a > da ? a : da) << 24;
    }
    case kPremultipliedMaxAlpha: {
        uint32_t da = dst >> 24;
        return (blend_premultiplied(src, dst, a) & 0x00FFFFFFu) | (a > da ? a : da) << 24;
    }
    default:
        return src;
    }
}

template <bool Linear, bool Wrap, bool Modulate, int Blend>
void span(const FastSpan& s)
{
    const TextureView& tex = *s.texture;
    uint32_t* dst = s.dst;
    int64_t u = s.u, v = s.v;
    const int ref = s.alpha_ref;
    for (int i = 0; i < s.count; ++i, u += s.du, v += s.dv) {
        uint32_t c = Linear ? sample_linear(tex, u, v, Wrap, Wrap) : sample_point(tex, u, v, Wrap, Wrap);
        if (Modulate) c = modulate_by(c, s.multiplier);
        int a = int(c >> 24);
        if (a <= ref) continue;
        if (Blend == kOpaque) {
            dst[i] = c | s.alpha_or;
        } else if (Blend == kSrcAlpha && a == 255) {
            dst[i] = c | s.alpha_or;
        } else if ((Blend == kSrcAlpha || Blend == kPremultiplied) && a == 0 && (c & 0x00FFFFFFu) == 0) {
            continue;
        } else {
            dst[i] = blend_pixel<Blend>(c, dst[i]) | s.alpha_or;
        }
    }
}

template <bool Linear, bool Wrap, bool Modulate>
SpanFn pick_blend(int blend)
{
    switch (blend) {
    case kSrcAlpha: return &span<Linear, Wrap, Modulate, kSrcAlpha>;
    case kPremultiplied: return &span<Linear, Wrap, Modulate, kPremultiplied>;
    case kSrcAlphaMaxAlpha: return &span<Linear, Wrap, Modulate, kSrcAlphaMaxAlpha>;
    case kPremultipliedMaxAlpha: return &span<Linear, Wrap, Modulate, kPremultipliedMaxAlpha>;
    default: return &span<Linear, Wrap, Modulate, kOpaque>;
    }
}

template <bool Modulate>
SpanFn pick(bool linear, bool wrap, int blend)
{
    if (linear) return wrap ? pick_blend<true, true, Modulate>(blend) : pick_blend<true, false, Modulate>(blend);
    return wrap ? pick_blend<false, true, Modulate>(blend) : pick_blend<false, false, Modulate>(blend);
}

bool plain_arg(DWORD arg, DWORD wanted) { return arg == wanted; }

// Which of texture alone (returns 1) or texture times diffuse (returns 2)
// the op computes; 0 for anything else.
int stage_kind(DWORD op, DWORD arg1, DWORD arg2)
{
    auto diffuse = [](DWORD a) { return a == D3DTA_DIFFUSE || a == D3DTA_CURRENT; };
    switch (op) {
    case D3DTOP_SELECTARG1: return plain_arg(arg1, D3DTA_TEXTURE) ? 1 : 0;
    case D3DTOP_SELECTARG2: return plain_arg(arg2, D3DTA_TEXTURE) ? 1 : 0;
    case D3DTOP_MODULATE:
        if ((arg1 == D3DTA_TEXTURE && diffuse(arg2)) || (arg2 == D3DTA_TEXTURE && diffuse(arg1))) return 2;
        return 0;
    default: return 0;
    }
}

int blend_kind(const RasterState& st)
{
    if (!st.blend) return kOpaque;
    if (st.blend_op != D3DBLENDOP_ADD || st.dest_blend != D3DBLEND_INVSRCALPHA) return -1;
    bool premultiplied = st.src_blend == D3DBLEND_ONE;
    if (!premultiplied && st.src_blend != D3DBLEND_SRCALPHA) return -1;
    if (!st.separate_alpha) return premultiplied ? kPremultiplied : kSrcAlpha;
    if (st.blend_op_alpha == D3DBLENDOP_MAX) return premultiplied ? kPremultipliedMaxAlpha : kSrcAlphaMaxAlpha;
    if (st.blend_op_alpha == D3DBLENDOP_ADD && st.src_blend_alpha == st.src_blend &&
        st.dest_blend_alpha == st.dest_blend)
        return premultiplied ? kPremultiplied : kSrcAlpha;
    return -1;
}

} // namespace

void prepare_fast_path(RasterState& st)
{
    st.fast_plain = st.fast_modulate = nullptr;
    if (st.stage_count != 1 || st.z_test || st.z_write || st.pixel_fog || st.vertex_fog || st.wireframe) return;
    const StageState& s0 = st.stages[0];
    if (!s0.has_texture || s0.wrap_u != s0.wrap_v) return;
    int color = stage_kind(s0.color_op, s0.color_arg1, s0.color_arg2);
    int alpha = stage_kind(s0.alpha_op, s0.alpha_arg1, s0.alpha_arg2);
    if (color == 0 || alpha == 0) return;
    int blend = blend_kind(st);
    if (blend < 0) return;
    int ref = -1;
    if (st.alpha_test) {
        if (st.alpha_func == D3DCMP_GREATER) ref = st.alpha_ref;
        else if (st.alpha_func == D3DCMP_GREATEREQUAL) ref = st.alpha_ref - 1;
        else if (st.alpha_func != D3DCMP_ALWAYS) return;
    }
    st.fast_alpha_ref = ref;
    st.fast_select_mask = (color == 1 ? 0x00FFFFFFu : 0u) | (alpha == 1 ? 0xFF000000u : 0u);
    st.fast_plain = pick<false>(s0.linear, s0.wrap_u, blend);
    st.fast_modulate = pick<true>(s0.linear, s0.wrap_u, blend);
}

} // namespace platform::d3d9
