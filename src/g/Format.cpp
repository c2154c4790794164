/*
 * Resolves two runtime format codes to types, the source first and then the destination, so that
 * loading and converting one pixel are chosen at compile time. An unknown code on either side
 * leaves the result at 0.
 */
#include "g/FormatTraits.h"

namespace orvel::g {

const int32_t pixel_size[13] = {4, 3, 4, 4, 2, 2, 2, 2, 2, 1, 2, 4, 2};

namespace {

template <class S, class D> uint32_t read_as(uint32_t src)
{
    if constexpr (std::is_same_v<S, D>) {
        if constexpr (std::is_same_v<S, Rgbx8888>)
            return src & 0x00FFFFFFu;
        else
            return src;
    } else {
        // Passing 0 as the old destination pixel makes its filler bits come out 0.
        return convert_value<D, S>(0, src);
    }
}

template <class S> uint32_t read_from(const void* pixel, int32_t dst_code)
{
    uint32_t src = FormatTraits<S>::load(static_cast<const uint8_t*>(pixel));
    uint32_t out = 0;
    with_color_format(dst_code, [&](auto* d) { out = read_as<S, std::remove_pointer_t<decltype(d)>>(src); });
    return out;
}

} // namespace

uint32_t read_pixel_as(int32_t src_code, const void* pixel, int32_t dst_code)
{
    uint32_t out = 0;
    with_color_format(src_code,
                      [&](auto* s) { out = read_from<std::remove_pointer_t<decltype(s)>>(pixel, dst_code); });
    return out;
}

} // namespace orvel::g
