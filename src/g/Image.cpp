/*
 * Carries a drawing request from the caller down to a typed pixel loop. fill and copy take an
 * operation from the context, run it on the image and give it back. apply_binary cuts both
 * rectangles by the clip, apply settles the destination rectangle, and dispatch picks the overload
 * for the pixel format. Pixel reads go through a Lock, whose destructor ends the access.
 */
#include "g/Image.h"

#include "g/FormatTraits.h"
#include "g/ImageContext.h"
#include "g/Op.h"

#include <algorithm>

namespace orvel::g {

Rect intersect(const Rect& a, const Rect& b)
{
    Rect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    // Disjoint spans end up empty, not inverted: 0 to 4 and 6 to 9 give x0 = 6 and x1 = 4, and x1
    // is raised to 6.
    r.x1 = std::max(r.x1, r.x0);
    r.y1 = std::max(r.y1, r.y0);
    return r;
}

Image::Lock::Lock(Image& image_, int32_t mode_, const Rect* rect_) : image(&image_), mode(mode_)
{
    image_.do_lock(*this, rect_, mode_);
}

Image::Lock::~Lock()
{
    if (bits && image)
        image->do_unlock(*this);
}

void Image::set_color_key(uint32_t raw)
{
    key_enabled = 1;
    key = raw;
    key_rgbx = format.convert_to(raw, code_rgbx8888);
}

uint32_t Image::get_pixel(int32_t x, int32_t y)
{
    // Reading outside the image would read outside its pixels: such a position reads as 0.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    Rect r{x, y, x + 1, y + 1};
    Lock lock(*this, lock_read, &r);
    const uint8_t* p = lock.bits;
    if (!p)
        return 0;
    switch (format.code) {
    case code_rgb888:
    case code_rgbx8888:
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    case code_rgba8888:
        return FormatTraits<Rgba8888>::load(p);
    case code_rgb565:
    case code_rgbx5551:
    case code_rgba5551:
    case code_rgbx4444:
    case code_rgba4444:
        // Loading depends only on the byte count, so the Rgb565 loader serves all the 16-bit
        // colour formats, filler bits included.
        return FormatTraits<Rgb565>::load(p);
    case code_index8:
        return p[0];
    default:
        return 0;
    }
}

Rect* Image::get_bounds(Rect* out) const
{
    *out = Rect{0, 0, width, height};
    return out;
}

namespace {

// The bits of a pixel that make it present against the key, by format code.
struct PresenceRule
{
    int32_t bytes;
    uint32_t mask;
    bool alpha_only;
};

bool presence_rule(int32_t code, PresenceRule& rule)
{
    switch (code) {
    case code_rgb888:
        rule = {3, 0xFFFFFF, false};
        return true;
    case code_rgbx8888:
        rule = {4, 0xFFFFFF, false};
        return true;
    case code_rgba8888:
        rule = {4, 0xFF000000u, true};
        return true;
    case code_rgbx5551:
        rule = {2, 0x7FFF, false};
        return true;
    case code_rgbx4444:
        rule = {2, 0x0FFF, false};
        return true;
    case code_rgb565:
    case code_rgba5551:
    case code_rgba4444:
    case code_raw16:
    case code_raw16b:
        rule = {2, 0xFFFF, false};
        return true;
    case code_index8:
        rule = {1, 0xFF, false};
        return true;
    case code_raw32:
        rule = {4, 0xFFFFFFFFu, false};
        return true;
    default:
        return false;
    }
}

} // namespace

Rect* Image::get_opaque_bounds(Rect* out)
{
    PresenceRule rule{};
    // An unknown code leaves the caller's rectangle as it was, whereas a failed lock or an image
    // with no present pixel sets it to Rect{}.
    if (!presence_rule(format.code, rule))
        return out;
    Lock lock(*this, lock_read);
    *out = Rect{};
    if (!lock.bits)
        return out;
    int32_t x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* p = lock.bits + ptrdiff_t(y) * lock.pitch;
        for (int32_t x = 0; x < width; ++x, p += rule.bytes) {
            uint32_t v = 0;
            std::memcpy(&v, p, size_t(rule.bytes));
            // With alpha_only, a nonzero alpha is enough and the key plays no part. Otherwise the
            // XOR keeps the bits that differ from the key and the mask drops filler: in Rgbx8888,
            // key 0x00FF00FF against pixel 0x80FF00FF leaves 0x80000000, masked to 0, so the pixel
            // is absent.
            bool present = rule.alpha_only ? (v & rule.mask) != 0 : ((v ^ key) & rule.mask) != 0;
            if (present) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    // The last present column and row are inclusive, so one is added: pixels at (2, 1) and (5, 3)
    // give {2, 1, 6, 4}.
    if (x1 >= 0)
        *out = Rect{x0, y0, x1 + 1, y1 + 1};
    return out;
}

ImageContext& Image::get_context() const
{
    return ImageContext::instance();
}

void Image::recreate(int32_t width_, int32_t height_, const PelFmt& format_)
{
    // The old pixels go first, while width, height and format still describe them; allocation
    // waits until all three are replaced.
    free_pixels();
    height = height_;
    width = width_;
    format = format_;
    allocate_pixels();
    if (clip_enabled)
        clip = Rect{0, 0, width, height};
}

void Image::dispatch(Op& op)
{
    if (format.palette) {
        op.apply_palette();
        return;
    }
    // The null pointers carry only a type, which selects the apply overload.
    switch (format.code) {
    case code_rgb888:
        op.apply(static_cast<Rgb888*>(nullptr));
        break;
    case code_rgbx8888:
        op.apply(static_cast<Rgbx8888*>(nullptr));
        break;
    case code_rgba8888:
        op.apply(static_cast<Rgba8888*>(nullptr));
        break;
    case code_rgb565:
        op.apply(static_cast<Rgb565*>(nullptr));
        break;
    case code_rgbx5551:
        op.apply(static_cast<Rgbx5551*>(nullptr));
        break;
    case code_rgba5551:
        op.apply(static_cast<Rgba5551*>(nullptr));
        break;
    case code_rgbx4444:
        op.apply(static_cast<Rgbx4444*>(nullptr));
        break;
    case code_rgba4444:
        op.apply(static_cast<Rgba4444*>(nullptr));
        break;
    case code_index8:
        op.apply(static_cast<Index8*>(nullptr));
        break;
    case code_raw16:
        op.apply(static_cast<Raw16*>(nullptr));
        break;
    case code_raw32:
        op.apply(static_cast<Raw32*>(nullptr));
        break;
    case code_raw16b:
        op.apply(static_cast<Raw16B*>(nullptr));
        break;
    default:
        break;
    }
}

namespace {

// Restores an operation's rectangle pointer when apply returns, so that it never points at a
// rectangle of a finished call.
struct RectRestore
{
    Op& op;
    Rect* saved;
    ~RectRestore() { op.rect = saved; }
};

} // namespace

void Image::apply(Op& op)
{
    RectRestore restore{op, op.rect};
    Rect settled = op.rect ? *op.rect : Rect{0, 0, width, height};
    if (clip_enabled) {
        // Only a clipped image drops an empty rectangle here; without clipping it goes on to the
        // operation, as does one that the clip itself empties.
        if (settled.empty())
            return;
        settled = intersect(settled, clip);
    }
    op.rect = &settled;
    dispatch(op);
}

void Image::apply_binary(const Rect* dst_rect, Image& source, const Rect* source_rect, BOp& op)
{
    Rect s = source_rect ? *source_rect : Rect{0, 0, source.width, source.height};
    Rect d = dst_rect ? *dst_rect : Rect{0, 0, width, height};
    if (clip_enabled) {
        Rect c = intersect(d, clip);
        if (c.empty())
            return;
        int32_t left = c.x0 - d.x0, top = c.y0 - d.y0;
        // The source loses the same margins as the destination: with d {10, 10, 30, 30}, s {0, 0,
        // 20, 20} and clip {15, 0, 100, 100}, left is 5 and top is 0, so s becomes {5, 0, 20, 20}.
        s = Rect{s.x0 + left, s.y0 + top, s.x0 + left + c.width(), s.y0 + top + c.height()};
        d = c;
    }
    // The size comes from the source, so nothing is scaled and the far corner of dst_rect matters
    // only through clipping.
    Rect placed{d.x0, d.y0, d.x0 + s.width(), d.y0 + s.height()};
    op.rect = &placed;
    op.image = this;
    op.source = &source;
    op.source_rect = &s;
    apply(op);
    // apply has put back the pointer to placed, and both rectangles end with this call, so the
    // operation must not keep them.
    op.rect = nullptr;
    op.source_rect = nullptr;
}

void Image::fill(uint32_t raw, const Rect* rect)
{
    ImageContext& context = get_context();
    auto op = context.create_fill(raw);
    Rect r = rect ? *rect : Rect{};
    op->image = this;
    // A null rectangle stays null, which apply takes as the whole image.
    op->rect = rect ? &r : nullptr;
    apply(*op);
    context.release(std::move(op));
}

void Image::copy(int32_t x, int32_t y, Image& source, const Rect* source_rect)
{
    ImageContext& context = get_context();
    auto op = context.create_assign();
    Rect s;
    if (source_rect) {
        s = *source_rect;
    } else {
        source.get_bounds(&s);
        x += s.x0;
        y += s.y0;
    }
    Rect d{x, y, x + s.width(), y + s.height()};
    apply_binary(&d, source, &s, *op);
    context.release(std::move(op));
}

} // namespace orvel::g
