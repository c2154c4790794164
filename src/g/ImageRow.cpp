#include "g/ImageRow.h"

#include "g/Format.h"

#include <cstring>
#include <new>

namespace orvel::g {

ImageRow::~ImageRow()
{
    pixels_.reset();
    spare_.reset();
}

std::unique_ptr<Image> ImageRow::clone() const
{
    auto copy = std::make_unique<ImageRow>();
    copy->recreate(width, height, format);
    // A keyed copy would leave the key-coloured pixels out of a clone that has no key: the copy
    // runs with the key switched off, so that the clone holds every pixel of the original.
    auto& self = const_cast<ImageRow&>(*this);
    int32_t keyed = self.key_enabled;
    self.key_enabled = 0;
    try {
        copy->copy(0, 0, self);
    } catch (...) {
        self.key_enabled = keyed;
        throw;
    }
    self.key_enabled = keyed;
    return copy;
}

void ImageRow::allocate_pixels()
{
    int64_t row = int64_t(pixel_size_of(format.code)) * width;
    if (width < 0 || height < 0 || row > INT32_MAX)
        throw std::bad_alloc();
    pitch = int32_t(row);
    bytes_ = size_t(row) * size_t(height);
    // Zeroed, so that no pixel of a new image is ever read uninitialised.
    if (spare_ && spare_bytes_ == bytes_) {
        pixels_ = std::move(spare_);
        std::memset(pixels_.get(), 0, bytes_);
    } else {
        spare_.reset();
        pixels_.reset(new uint8_t[bytes_]());
    }
    spare_bytes_ = 0;
}

void ImageRow::free_pixels()
{
    if (pixels_) {
        spare_ = std::move(pixels_);
        spare_bytes_ = bytes_;
    }
    bytes_ = 0;
    key_enabled = 0;
}

void ImageRow::do_lock(Lock& lock, const Rect* rect, int32_t mode)
{
    lock.rect = rect ? *rect : Rect{0, 0, width, height};
    lock.mode = mode;
    lock.pitch = pitch;
    lock.bits = pixels_ ? pixels_.get() + ptrdiff_t(lock.rect.y0) * pitch +
                              ptrdiff_t(lock.rect.x0) * pixel_size_of(format.code)
                        : nullptr;
}

} // namespace orvel::g
