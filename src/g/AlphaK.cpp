#include "g/Op.h"
#include "g/Palette.h"
#include "g/Blend8888.h"
#include "g/PixelLoops.h"

namespace orvel::g {

namespace detail {

// Which of the three per-pixel rules a pair uses. The shortcut rule leaves the destination at
// alpha 0 and writes the converted source at 255; the split rule blends at every alpha, so 255 over
// 255 stays 254; the difference rule moves d towards s by (s - d) * alpha >> 8.
enum class BlendRule
{
    shortcut,
    split,
    difference,
};

template <class D, class S> constexpr BlendRule blend_rule()
{
    if constexpr (std::is_same_v<D, Rgbx8888> && std::is_same_v<S, Rgbx8888>)
        return BlendRule::split;
    else if constexpr (std::is_same_v<D, Rgb565> && std::is_same_v<S, Rgb565>)
        return BlendRule::difference;
    else
        return BlendRule::shortcut;
}

// The rule of a palettised source, whose entries are already pixels of D.
template <class D> constexpr BlendRule palette_rule()
{
    if constexpr (std::is_same_v<D, Rgbx8888>)
        return BlendRule::split;
    else if constexpr (std::is_same_v<D, Rgb565>)
        return BlendRule::difference;
    else
        return BlendRule::shortcut;
}

// One pixel of the pair at an alpha other than the shortcut's 0 and 255; `sv` is a source pixel
// of S, or for a palettised source (S = D) the converted entry.
template <class D, class S, BlendRule Rule> inline uint32_t blend_value(uint32_t dv, uint32_t sv, uint32_t a)
{
    if constexpr (Rule == BlendRule::difference)
        return blend_difference<D>(dv, convert_value<D, S>(0, sv), a);
    else
        return blend_channels<D>(dv, convert_value<D, S>(0, sv), a);
}

// The loop of one pair. The alpha is fixed for the call, so the shortcut's 0 and 255 are settled
// before the loop: 0 leaves every pixel, 255 is the copy rule.
template <class D, class S, bool Keyed> void blend_rect_impl(const BOp& op, uint32_t a)
{
    using DT = FormatTraits<D>;
    using ST = FormatTraits<S>;
    constexpr BlendRule rule = blend_rule<D, S>();
    uint32_t key = op.source->key;
    if (rule == BlendRule::shortcut && a == 0) {
        binary_loop(op, [](uint8_t*, const uint8_t*, int32_t) {});
        return;
    }
    if (rule == BlendRule::shortcut && a == 255) {
        binary_loop(op, [=](uint8_t* d, const uint8_t* s, int32_t w) {
            for (int32_t i = 0; i < w; ++i, d += DT::bytes, s += ST::bytes) {
                uint32_t sv = ST::load(s);
                if constexpr (Keyed) {
                    if (key_matches<S>(sv, key))
                        continue;
                }
                DT::store(d, copy_value<D, S>(DT::load(d), sv));
            }
        });
        return;
    }
    binary_loop(op, [=](uint8_t* d, const uint8_t* s, int32_t w) {
        int32_t i = 0;
        if constexpr (DT::bytes == 4 && ST::bytes == 4) {
            i = blend_row_8888<Keyed>(d, s, w, a, key, ST::key_mask);
            d += i * DT::bytes;
            s += i * ST::bytes;
        }
        for (; i < w; ++i, d += DT::bytes, s += ST::bytes) {
            uint32_t sv = ST::load(s);
            if constexpr (Keyed) {
                if (key_matches<S>(sv, key))
                    continue;
            }
            DT::store(d, blend_value<D, S, rule>(DT::load(d), sv, a));
        }
    });
}

template <class D, class S> void blend_rect(const BOp& op, uint32_t a)
{
    blend_rect_impl<D, S, false>(op, a);
}

template <class D, class S> void blend_rect_keyed(const BOp& op, uint32_t a)
{
    blend_rect_impl<D, S, true>(op, a);
}

// A palettised source: the key compares the index with the whole 32-bit key; the shortcut's 255
// stores the converted entry whole.
template <class D, bool Keyed> void blend_rect_palettised_impl(const BOp& op, uint32_t a)
{
    using DT = FormatTraits<D>;
    constexpr BlendRule rule = palette_rule<D>();
    const uint8_t* table = op.source->format.palette->converted(DT::code);
    uint32_t key = op.source->key;
    binary_loop(op, [=](uint8_t* d, const uint8_t* s, int32_t w) {
        for (int32_t i = 0; i < w; ++i, d += DT::bytes) {
            uint32_t index = s[i];
            if constexpr (Keyed) {
                if (index == key)
                    continue;
            }
            uint32_t ev = DT::load(table + index * DT::bytes);
            if constexpr (rule == BlendRule::shortcut) {
                if (a == 0)
                    continue;
                if (a == 255) {
                    DT::store(d, ev);
                    continue;
                }
            }
            DT::store(d, blend_value<D, D, rule>(DT::load(d), ev, a));
        }
    });
}

template <class D> void blend_rect_palettised(const BOp& op, uint32_t a)
{
    blend_rect_palettised_impl<D, false>(op, a);
}

template <class D> void blend_rect_palettised_keyed(const BOp& op, uint32_t a)
{
    blend_rect_palettised_impl<D, true>(op, a);
}

} // namespace detail

template <class D> class BOpAlphaKImplementation : public BOpAlphaK
{
public:
    explicit BOpAlphaKImplementation(const BOpAlphaK& op) : BOpAlphaK(op) {}
    ORVEL_G_REFUSE_NON_COLOR_SOURCE
    ORVEL_G_COLOR_ENTRIES
    template <class S> void on()
    {
        if (source->key_enabled)
            detail::blend_rect_keyed<D, S>(*this, clamped_alpha());
        else
            detail::blend_rect<D, S>(*this, clamped_alpha());
    }
    void palettised()
    {
        if (source->key_enabled)
            detail::blend_rect_palettised_keyed<D>(*this, clamped_alpha());
        else
            detail::blend_rect_palettised<D>(*this, clamped_alpha());
    }

private:
    // Alphas above 256 would weigh the destination negatively; they blend as 256.
    uint32_t clamped_alpha() const { return alpha > 256 ? 256 : alpha; }
};

template <class D> void BOpAlphaK::on()
{
    BOpAlphaKImplementation<D> impl(*this);
    source->dispatch(impl);
}

ORVEL_G_COLOR_ENTRIES_DEFINE(BOpAlphaK)

} // namespace orvel::g
