#include "g/Op.h"
#include "g/PixelLoops.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvel::g {

namespace detail {

// 16-bit and 32-bit rows: pixels one at a time up to a 16-byte boundary, then the string store
// (long rows) or aligned 16-byte stores of the colour repeated, then the last pixels; the rows
// stay in the cache for what draws over them next. A row whose pixels do not meet a 16-byte boundary is written pixel by
// pixel. Other sizes store pixel by pixel.
constexpr size_t kStringStoreBytes = 64 * 1024;

template <int Bytes> inline void fill_row(uint8_t* p, int32_t columns, uint32_t color)
{
    if constexpr (Bytes == 4 || Bytes == 2) {
        using Pixel = std::conditional_t<Bytes == 4, uint32_t, uint16_t>;
        typedef Pixel __attribute__((may_alias, aligned(1))) Unaligned;
        const Pixel value = Pixel(color);
        size_t n = size_t(columns > 0 ? columns : 0);
        while (n > 0 && (reinterpret_cast<uintptr_t>(p) & 15) != 0) {
            *reinterpret_cast<Unaligned*>(p) = value;
            p += Bytes;
            --n;
        }
        const uint32_t word = Bytes == 4 ? color : (color & 0xFFFFu) * 0x10001u;
#if defined(__x86_64__)
        // Long runs (a whole image): the string store writes whole cache lines at a time, about a
        // fifth faster than 16-byte stores; its start-up cost loses on single rows, even long ones.
        if (n * Bytes >= kStringStoreBytes) {
            size_t words = n * Bytes / 4;
            asm volatile("rep stosl" : "+D"(p), "+c"(words) : "a"(word) : "memory");
            n -= (n * Bytes / 4) * 4 / Bytes;
        }
#endif
#if defined(__SSE2__)
        const __m128i v = _mm_set1_epi32(int32_t(word));
        constexpr size_t per_block = 16 / Bytes;
        for (; n >= 4 * per_block; n -= 4 * per_block, p += 64) {
            _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
            _mm_store_si128(reinterpret_cast<__m128i*>(p + 16), v);
            _mm_store_si128(reinterpret_cast<__m128i*>(p + 32), v);
            _mm_store_si128(reinterpret_cast<__m128i*>(p + 48), v);
        }
        for (; n >= per_block; n -= per_block, p += 16)
            _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
#endif
        for (; n > 0; --n, p += Bytes)
            *reinterpret_cast<Unaligned*>(p) = value;
    } else {
        for (int32_t x = 0; x < columns; ++x, p += Bytes)
            store_raw<Bytes>(p, color);
    }
}

// The rectangle is cut to the image first, so that a caller's rectangle can never reach past it.
template <int Bytes> void fill_rect(Image& image, const Rect& rect, uint32_t color)
{
    Rect r = intersect(rect, Rect{0, 0, image.width, image.height});
    if (r.empty())
        r = Rect{};
    Image::Lock lock(image, Image::lock_read_write, &r);
    int32_t rows = r.height(), columns = r.width();
    if (rows <= 0 || columns <= 0 || !lock.bits)
        return;
    uint8_t* row = lock.bits;
    if (lock.pitch == columns * Bytes && int64_t(columns) * rows <= INT32_MAX) {
        // Rows that touch each other are one run.
        fill_row<Bytes>(row, columns * rows, color);
        return;
    }
    for (int32_t y = 0; y < rows; ++y, row += lock.pitch)
        fill_row<Bytes>(row, columns, color);
}

} // namespace detail

// The same work for every format of one pixel size: the colour is stored raw, never converted.
template <class D> class UOpFillStdImplementation : public UOpFillStd
{
public:
    explicit UOpFillStdImplementation(const UOpFillStd& op) : UOpFillStd(op) {}
    ORVEL_G_COLOR_ENTRIES
    template <class F> void on() { detail::fill_rect<FormatTraits<F>::bytes>(*image, *rect, color); }
};

template <class D> void UOpFillStd::on()
{
    UOpFillStdImplementation<D> impl(*this);
    image->dispatch(impl);
}

ORVEL_G_COLOR_ENTRIES_DEFINE(UOpFillStd)

} // namespace orvel::g
