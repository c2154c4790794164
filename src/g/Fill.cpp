#include "g/Op.h"
#include "g/PixelLoops.h"

#include <cstring>

namespace orvel::g {

namespace detail {

// The rectangle is cut to the image first, so that a caller's rectangle can never reach past it.
template <int Bytes>
void fill_rect(Image& image, const Rect& rect, uint32_t color)
{
    Rect r = intersect(rect, Rect{0, 0, image.width, image.height});
    Image::Lock lock(image, Image::lock_read_write, &r);
    int32_t rows = r.height(), columns = r.width();
    if (rows <= 0 || columns <= 0 || !lock.bits)
        return;
    uint8_t* row = lock.bits;
    for (int32_t y = 0; y < rows; ++y, row += lock.pitch) {
        uint8_t* p = row;
        for (int32_t x = 0; x < columns; ++x, p += Bytes)
            store_raw<Bytes>(p, color);
    }
}

} // namespace detail

// The same work for every format of one pixel size: the colour is stored raw, never converted.
template <class D>
class UOpFillStdImplementation : public UOpFillStd
{
public:
    explicit UOpFillStdImplementation(const UOpFillStd& op) : UOpFillStd(op) {}
    ORVEL_G_COLOR_ENTRIES
    template <class F>
    void on()
    {
        detail::fill_rect<FormatTraits<F>::bytes>(*image, *rect, color);
    }
};

template <class D>
void UOpFillStd::on()
{
    UOpFillStdImplementation<D> impl(*this);
    image->dispatch(impl);
}

ORVEL_G_COLOR_ENTRIES_DEFINE(UOpFillStd)

} // namespace orvel::g
