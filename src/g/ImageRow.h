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
    // Also switches the colour key off.
    void free_pixels() override;
    void do_lock(Lock& lock, const Rect* rect, int32_t mode) override;
    void do_unlock(Lock&) override {}

    uint8_t* pixels() const { return pixels_.get(); }
    int32_t pitch = 0;
    bool owns_pixels() const { return pixels_ != nullptr; }

private:
    std::unique_ptr<uint8_t[]> pixels_;
};

} // namespace orvel::g
