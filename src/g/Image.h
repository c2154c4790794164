#pragma once
// The abstract image: a size, a format descriptor, an optional colour key and an optional clip
// rectangle. Pixels are reached only through lock records that the concrete image fills, and are
// changed only through operation objects of the image context. Every rectangle an operation names
// is clipped once at the entry (to the clip rectangle when clipping is on, and always to the image),
// so that the pixel loops themselves never check bounds.

#include "g/Forward.h"
#include "g/PelFmt.h"

#include <cstdint>
#include <memory>

namespace orvel::g {

// x1 and y1 exclusive.
struct Rect
{
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int32_t width() const { return x1 - x0; }
    int32_t height() const { return y1 - y0; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const Rect&) const = default;
};

// The intersection, kept at zero width or height when it is empty.
Rect intersect(const Rect& a, const Rect& b);

class Image
{
public:
    // Lock modes.
    enum : int32_t
    {
        lock_read_write = 0,
        lock_read = 1,
        lock_rewrite = 3,
    };

    // A lock on a rectangle of an image, held for the record's lifetime: the destructor hands it
    // back through the image's do_unlock when the record holds a pixel address.
    class Lock
    {
    public:
        Lock() = default;
        // Locks `rect` (the whole image when null) of `image` in `mode`.
        Lock(Image& image_, int32_t mode_, const Rect* rect_ = nullptr);
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        virtual ~Lock();

        Image* image = nullptr;
        Rect rect;
        int32_t mode = 0;
        uint8_t* bits = nullptr;
        int32_t pitch = 0;
    };

    Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    virtual ~Image() = default;

    virtual std::unique_ptr<Image> clone() const = 0;
    virtual void allocate_pixels() = 0;
    virtual void free_pixels() = 0;
    virtual void do_lock(Lock& lock, const Rect* rect, int32_t mode) = 0;
    virtual void do_unlock(Lock& lock) = 0;

    virtual void set_color_key(uint32_t raw);
    virtual void clear_color_key() { key_enabled = 0; }
    // The raw pixel at (x, y): codes 1 and 2 three bytes, code 3 the word, codes 4 to 8 the 16-bit
    // word, code 9 the index; 0 for other codes and for a position outside the image.
    virtual uint32_t get_pixel(int32_t x, int32_t y);
    virtual Rect* get_bounds(Rect* out) const;
    // The bounding rectangle of the pixels that differ from the key in the format's compared bits
    // (Rgba8888: whose alpha is not 0); {0, 0, 0, 0} when there are none.
    virtual Rect* get_opaque_bounds(Rect* out);
    virtual ImageContext& get_context() const;

    void recreate(int32_t width_, int32_t height_, const PelFmt& format_);

    // Settles the operation's rectangle (whole image, clip rectangle, image bounds) and calls its
    // entry for this image's format.
    void apply(Op& op);
    // Runs a two-image operation with this image as destination at `dst_rect`'s top-left corner,
    // reading `source_rect` (the whole source when null) of `source`; both are clipped together so
    // that the source rectangle keeps the size of the part that lands inside the destination.
    void apply_binary(const Rect* dst_rect, Image& source, const Rect* source_rect, BOp& op);
    // Calls the operation's entry for this image's format without settling any rectangle.
    void dispatch(Op& op);

    void fill(uint32_t raw, const Rect* rect = nullptr);
    void copy(int32_t x, int32_t y, Image& source, const Rect* source_rect = nullptr);
    // Fills this image with `source` scaled to width x height in the source's format; see
    // Image_resize.cpp for the modes. Sizes must lie in 1 to 32767.
    void resize(Image& source, int32_t width_, int32_t height_, uint32_t mode);

    int32_t width = 0;
    int32_t height = 0;
    PelFmt format;
    int32_t key_enabled = 0;
    uint32_t key_rgbx = 0;
    uint32_t key = 0;
    int32_t clip_enabled = 0;
    Rect clip;
};

} // namespace orvel::g
