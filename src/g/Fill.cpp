#include "g/Op.h"
#include "g/PixelLoops.h"

#include <cstring>

namespace orvel::g {

namespace detail {

// Whole words through an aliasing type, so that the compiler writes a row with wide stores. Long
// rows on x86-64 use the string store, which writes without first reading the lines it fills and
// so runs near the memory's write bandwidth.
template <int Bytes> inline void fill_row(uint8_t* p, int32_t columns, uint32_t color)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if constexpr (Bytes == 4 || Bytes == 2) {
        if (columns >= 256) {
            size_t n = size_t(columns);
            if constexpr (Bytes == 4)
                asm volatile("rep stosl" : "+D"(p), "+c"(n) : "a"(color) : "memory");
            else
                asm volatile("rep stosw" : "+D"(p), "+c"(n) : "a"(uint16_t(color)) : "memory");
            return;
        }
    }
#endif
    if constexpr (Bytes == 4) {
        typedef uint32_t __attribute__((may_alias, aligned(1))) Word;
        Word* w = reinterpret_cast<Word*>(p);
        for (int32_t x = 0; x < columns; ++x)
            w[x] = color;
    } else if constexpr (Bytes == 2) {
        typedef uint16_t __attribute__((may_alias, aligned(1))) Half;
        Half* h = reinterpret_cast<Half*>(p);
        uint16_t v = uint16_t(color);
        for (int32_t x = 0; x < columns; ++x)
            h[x] = v;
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
