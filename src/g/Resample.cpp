/*
 * Turns a run-time mode and format code into a call of the matching resampling template. Both
 * public functions enter dispatch, which rejects unusable input, sends mode 0 and index images to
 * the nearest-neighbour copy, and passes the rest through run_mode to a plain or keyed kernel. The
 * caller holds both locks throughout.
 */
#include "g/Resample.h"

#include "g/ResampleKernel.h"

namespace orvel::g {

namespace detail {

using Kernel = void (*)(const KernelArgs&, uint32_t key);

// The unnamed key parameter is ignored; it gives this wrapper the same signature as the keyed one.
template <uint32_t Mode, class F> void plain_kernel(const KernelArgs& k, uint32_t)
{
    resample_kernel<Mode, F, PlainCollector<F>, true>(k, 0);
}

template <uint32_t Mode, class F> void keyed_kernel(const KernelArgs& k, uint32_t key)
{
    resample_kernel<Mode, F, VoidCollector<F>, false>(k, key);
}

// The key in the width of its format; the Rgba8888 kernel of mode 4 compares it with alpha 255.
template <uint32_t Mode, class F> uint32_t kernel_key(uint32_t key)
{
    // For that pair, key 0x00102030 becomes 0xFF102030; elsewhere, bits outside the pixel are
    // cleared.
    if constexpr (std::is_same_v<F, Rgba8888> && Mode == 4)
        return key | 0xFF000000u;
    else
        return key & FormatTraits<F>::pixel_mask;
}

template <bool Keyed, uint32_t Mode> void run_mode(int32_t code, const KernelArgs& k, uint32_t key)
{
    // The lambda's argument serves only to carry the format type F, which selects the kernel at
    // compile time.
    with_color_format(code, [&](auto* f) {
        using F = std::remove_pointer_t<decltype(f)>;
        if constexpr (Keyed)
            keyed_kernel<Mode, F>(k, kernel_key<Mode, F>(key));
        else
            plain_kernel<Mode, F>(k, 0);
    });
}

template <bool Keyed>
void dispatch(int32_t dst_width, int32_t dst_height, uint32_t mode, Image::Lock& dst, Image::Lock& src,
              uint32_t key, const PelFmt& format, const Image& source)
{
    int32_t code = format.code;
    // Rejected input returns silently with the destination unchanged, so callers get no sign that
    // nothing was written.
    if (mode > 4 || code < code_rgb888 || code > code_index8 || !dst.bits || !src.bits)
        return;
    // The source size comes from the image, not the lock, so the source lock has to cover the
    // whole image starting at its first pixel.
    KernelArgs k{dst.bits, dst.pitch, dst_width,    dst_height,
                 src.bits, src.pitch, source.width, source.height};
    // 32767 is the largest size whose 16.16 form fits a signed 32-bit integer; 32768 << 16 is
    // already 2^31.
    if (k.dst_width < 1 || k.dst_height < 1 || k.src_width < 1 || k.src_height < 1 || k.dst_width > 32767 ||
        k.dst_height > 32767 || k.src_width > 32767 || k.src_height > 32767)
        return;
    // Averaging indices 2 and 4 would give 3, an unrelated palette entry, hence the copy. The key
    // plays no part here, even in a keyed call: key-coloured pixels are copied like others.
    if (mode == 0 || code == code_index8) {
        // Whole pixels are moved, so formats of equal size share one instantiation.
        switch (pixel_size_of(code)) {
        case 1:
            resample_nearest<1>(k.dst, k.dst_pitch, k.dst_width, k.dst_height, k.src, k.src_pitch,
                                k.src_width, k.src_height);
            break;
        case 2:
            resample_nearest<2>(k.dst, k.dst_pitch, k.dst_width, k.dst_height, k.src, k.src_pitch,
                                k.src_width, k.src_height);
            break;
        case 3:
            resample_nearest<3>(k.dst, k.dst_pitch, k.dst_width, k.dst_height, k.src, k.src_pitch,
                                k.src_width, k.src_height);
            break;
        case 4:
            resample_nearest<4>(k.dst, k.dst_pitch, k.dst_width, k.dst_height, k.src, k.src_pitch,
                                k.src_width, k.src_height);
            break;
        default:
            break;
        }
        return;
    }
    // The kernels take the mode as a template argument, so each value needs its own case; mode 0
    // has already returned above.
    switch (mode) {
    case 1:
        run_mode<Keyed, 1>(code, k, key);
        break;
    case 2:
        run_mode<Keyed, 2>(code, k, key);
        break;
    case 3:
        run_mode<Keyed, 3>(code, k, key);
        break;
    case 4:
        run_mode<Keyed, 4>(code, k, key);
        break;
    default:
        break;
    }
}

} // namespace detail

void resample(int32_t dst_width, int32_t dst_height, uint32_t mode, Image::Lock& dst, Image::Lock& src,
              uint32_t key, const PelFmt& format, const Image& source)
{
    detail::dispatch<false>(dst_width, dst_height, mode, dst, src, key, format, source);
}

void resample_keyed(int32_t dst_width, int32_t dst_height, uint32_t mode, Image::Lock& dst, Image::Lock& src,
                    uint32_t key, const PelFmt& format, const Image& source)
{
    detail::dispatch<true>(dst_width, dst_height, mode, dst, src, key, format, source);
}

} // namespace orvel::g
