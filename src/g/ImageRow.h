#pragma once
// An image held in one block of memory, rows packed; the result of clone and the temporary image of
// an in-place resize. New pixels are zero.

#include "g/Image.h"

#include <memory>

namespace orvel::g {

class ImageRow : public Image
{
public:
    ImageRow() = default;
    ~ImageRow() override;

    std::unique_ptr<Image> clone() const override;
    void allocate_pixels() override;
    // Also switches the colour key off. The block is kept for the next allocate_pixels of the same
    // size and released by the destructor.
    void free_pixels() override;
    void do_lock(Lock& lock, const Rect* rect, int32_t mode) override;
    void do_unlock(Lock&) override {}

    uint8_t* pixels() const { return pixels_.get(); }
    int32_t pitch = 0;
    bool owns_pixels() const { return pixels_ != nullptr; }

private:
    std::unique_ptr<uint8_t[]> pixels_;
    // The block of the last free_pixels, kept so that recreating an image of the same byte size
    // (a resize into the same image, a reused scratch image) does not map fresh memory again.
    std::unique_ptr<uint8_t[]> spare_;
    size_t spare_bytes_ = 0;
    size_t bytes_ = 0;
};

} // namespace orvel::g
