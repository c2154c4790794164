#include "g/Op.h"
#include "g/Palette.h"
#include "g/Blend8888.h"
#include "g/PixelLoops.h"

namespace orvel::g {

namespace detail {

template <class D, class S>
inline constexpr bool whole_word_copy = std::is_same_v<D, S> ||
                                        (std::is_same_v<D, Rgbx8888> && std::is_same_v<S, Rgba8888>);

// One row of the copy rule; key pixels of a keyed source are left out. Rows of whole-word pairs
// that do not overlap are moved as one block; overlapping ones go pixel by pixel from the left.
template <class D, class S, bool Keyed>
inline void assign_row(uint8_t* d, const uint8_t* s, int32_t w, uint32_t key)
{
    using DT = FormatTraits<D>;
    using ST = FormatTraits<S>;
    if constexpr (!Keyed && whole_word_copy<D, S>) {
        size_t n = size_t(w) * DT::bytes;
        if (d + n <= s || s + n <= d) {
            std::memcpy(d, s, n);
            return;
        }
    }
    for (int32_t i = 0; i < w; ++i, d += DT::bytes, s += ST::bytes) {
        uint32_t sv = ST::load(s);
        if constexpr (Keyed) {
            if (key_matches<S>(sv, key))
                continue;
        }
        DT::store(d, copy_value<D, S>(DT::load(d), sv));
    }
}

template <class D, class S, bool Keyed> void assign_rect_impl(const BOp& op)
{
    uint32_t key = op.source->key;
    binary_loop(op,
                [=](uint8_t* d, const uint8_t* s, int32_t w) { assign_row<D, S, Keyed>(d, s, w, key); });
}

template <class D, class S> void assign_rect(const BOp& op)
{
    assign_rect_impl<D, S, false>(op);
}

template <class D, class S> void assign_rect_keyed(const BOp& op)
{
    assign_rect_impl<D, S, true>(op);
}

// A palettised source: each index byte takes the entry converted to D, whole. The keyed form
// compares the index with the whole 32-bit key, so a key above 255 matches nothing.
template <class D, bool Keyed> void assign_rect_palettised(const BOp& op)
{
    using DT = FormatTraits<D>;
    const uint8_t* table = op.source->format.palette->converted(DT::code);
    uint32_t key = op.source->key;
    binary_loop(op, [=](uint8_t* d, const uint8_t* s, int32_t w) {
        for (int32_t i = 0; i < w; ++i, d += DT::bytes) {
            uint32_t index = s[i];
            if constexpr (Keyed) {
                if (index == key)
                    continue;
            }
            std::memcpy(d, table + index * DT::bytes, DT::bytes);
        }
    });
}

// The source alpha decides: 0 leaves the destination, 255 copies, anything else blends at D's
// channel widths with both products truncated; a blended pixel keeps D's alpha or filler bits.
// The blend at alpha 0 gives the destination back unchanged, so only 255 needs its own result; it
// is chosen by a mask rather than a branch, since sprite edges make alphas unpredictable.
template <class D, class S> inline uint32_t draw_value(uint32_t dv, uint32_t sv)
{
    uint32_t a = alpha8<S>(sv);
    uint32_t blended = blend_channels<D>(dv, convert_value<D, S>(0, sv), a);
    uint32_t opaque = 0u - uint32_t(a == 255);
    return (copy_value<D, S>(dv, sv) & opaque) | (blended & ~opaque);
}

template <class D, class S, bool Keyed> void draw_rect_impl(const BOp& op)
{
    using DT = FormatTraits<D>;
    using ST = FormatTraits<S>;
    uint32_t key = op.source->key;
    binary_loop(op, [=](uint8_t* d, const uint8_t* s, int32_t w) {
        int32_t i = 0;
        if constexpr (std::is_same_v<S, Rgba8888> && DT::bytes == 4) {
            i = draw_row_8888<Keyed>(d, s, w, key);
            d += i * DT::bytes;
            s += i * ST::bytes;
        } else if constexpr (std::is_same_v<S, Rgba8888> && std::is_same_v<D, Rgb565>) {
            i = draw_row_8888_to_565<Keyed>(d, s, w, key);
            d += i * DT::bytes;
            s += i * ST::bytes;
        }
        for (; i < w; ++i, d += DT::bytes, s += ST::bytes) {
            uint32_t sv = ST::load(s);
            uint32_t dv = DT::load(d);
            uint32_t out = draw_value<D, S>(dv, sv);
            if constexpr (Keyed) {
                uint32_t skip = 0u - uint32_t(key_matches<S>(sv, key));
                out = (dv & skip) | (out & ~skip);
            }
            DT::store(d, out);
        }
    });
}

template <class D, class S> void draw_rect(const BOp& op)
{
    draw_rect_impl<D, S, false>(op);
}

template <class D, class S> void draw_rect_keyed(const BOp& op)
{
    draw_rect_impl<D, S, true>(op);
}

} // namespace detail

template <class D> class OpAssignStdImplementation : public OpAssignStd
{
public:
    explicit OpAssignStdImplementation(const OpAssignStd& op) : OpAssignStd(op) {}
    ORVEL_G_REFUSE_NON_COLOR_SOURCE
    ORVEL_G_COLOR_ENTRIES
    template <class S> void on()
    {
        if (source->key_enabled)
            detail::assign_rect_keyed<D, S>(*this);
        else
            detail::assign_rect<D, S>(*this);
    }
    void palettised()
    {
        if (source->key_enabled)
            detail::assign_rect_palettised<D, true>(*this);
        else
            detail::assign_rect_palettised<D, false>(*this);
    }
};

template <class D> class OpDrawStdImplementation : public OpDrawStd
{
public:
    explicit OpDrawStdImplementation(const OpDrawStd& op) : OpDrawStd(op) {}
    ORVEL_G_REFUSE_NON_COLOR_SOURCE
    ORVEL_G_COLOR_ENTRIES
    template <class S> void on()
    {
        if constexpr (FormatTraits<S>::has_alpha) {
            if (source->key_enabled)
                detail::draw_rect_keyed<D, S>(*this);
            else
                detail::draw_rect<D, S>(*this);
        } else {
            if (source->key_enabled)
                detail::assign_rect_keyed<D, S>(*this);
            else
                detail::assign_rect<D, S>(*this);
        }
    }
    void palettised()
    {
        if (source->key_enabled)
            detail::assign_rect_palettised<D, true>(*this);
        else
            detail::assign_rect_palettised<D, false>(*this);
    }
};

template <class D> void OpAssignStd::on()
{
    OpAssignStdImplementation<D> impl(*this);
    source->dispatch(impl);
}

template <class D> void OpDrawStd::on()
{
    OpDrawStdImplementation<D> impl(*this);
    source->dispatch(impl);
}

ORVEL_G_COLOR_ENTRIES_DEFINE(OpAssignStd)
ORVEL_G_COLOR_ENTRIES_DEFINE(OpDrawStd)

// Between index images the indices are copied as they are; any other source writes nothing.
void OpAssignStd::copy_indices()
{
    if (source->format.code != code_index8 || image->format.code != code_index8)
        return;
    bool keyed = source->key_enabled != 0;
    uint8_t key_byte = uint8_t(source->key);
    detail::binary_loop(*this, [keyed, key_byte](uint8_t* d, const uint8_t* s, int32_t w) {
        for (int32_t i = 0; i < w; ++i)
            if (!keyed || s[i] != key_byte)
                d[i] = s[i];
    });
}

} // namespace orvel::g
