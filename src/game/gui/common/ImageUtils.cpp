/*
 * Tests, derives and combines 32-bit images pixel by pixel through a small lock wrapper that
 * reaches rows by byte pitch. The functions that make an image start from a cleared one and return
 * it even when the source is null, empty or hands out no pixels. Operations on two images first
 * clip both rectangles to their overlap and lock just that part of each. The glow takes the
 * longest path: it marks the edge pixels of a shape, has the soft spot made as a brush and stamps
 * it on each of them.
 */
#include "game/gui/common/ImageUtils.h"

#include "kiln/graphics/Image.h"
#include "kiln/graphics/ImagePng.h"
#include "kiln/graphics/MemoryImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvel::kiln_game {

namespace {

// A rectangle of an image's pixels, locked for the object's life.
class Pixels
{
public:
    // The lock gets 0 for writing and 1 for reading. After a partial lock, row 0 and column 0 are
    // the corner of the rectangle, not of the image.
    Pixels(Kiln::Image* image, const Kiln::Rect& rect, bool write)
        : lock_(image, rect, write ? 0 : 1), width_(rect.mWidth), height_(rect.mHeight)
    {
    }
    // Reads the image's size before locking, so the image must not be null.
    explicit Pixels(Kiln::Image* image, bool write = false)
        : Pixels(image, Kiln::Rect(0, 0, image->GetWidth(), image->GetHeight()), write)
    {
    }
    bool valid() const { return lock_.mBits != nullptr; }
    uint32_t* row(int y) const
    {
        // The pitch counts bytes, so the step is taken on a byte pointer and cast back to pixels
        // afterwards.
        return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(lock_.mBits) + ptrdiff_t(y) * lock_.mPitch);
    }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    Kiln::Image::Lock lock_;
    int width_;
    int height_;
};

uint32_t alpha_of(uint32_t pixel)
{
    return pixel >> 24;
}

uint32_t rgb_of(const Kiln::Color& color)
{
    // The mask wraps a channel outside 0..255 instead of clamping it: 256 becomes 0.
    return (uint32_t(color.mRed & 255) << 16) | (uint32_t(color.mGreen & 255) << 8) | uint32_t(color.mBlue & 255);
}

uint32_t argb_of(const Kiln::Color& color)
{
    return (uint32_t(color.mAlpha & 255) << 24) | rgb_of(color);
}

// Transparent black: a memory image's first pixels are cleared.
boost::shared_ptr<Kiln::MemoryImage> new_image(int width, int height)
{
    auto image = boost::shared_ptr<Kiln::MemoryImage>(new Kiln::MemoryImage());
    image->Create(width, height);
    return image;
}

// The colour moved by the step rounded half away from zero, kept in a
// channel's range (factors beyond 0..1 could leave it).
uint32_t moved_channel(uint32_t colour, float step)
{
    // The cast cuts toward zero, so the half takes the sign of the step: 2.5 gives 3 and -2.5
    // gives -3.
    const int rounded = static_cast<int>(step >= 0 ? step + 0.5f : step - 0.5f);
    return static_cast<uint32_t>(std::clamp(int(colour) + rounded, 0, 255));
}

// False means that there is no such pixel: a null image or a point outside. An image that cannot
// be locked still gives true, with alpha 0. Only the one pixel is locked.
bool pixel_alpha_at(Kiln::Image* image, const orvel::math::Point2<int>& point, uint32_t& alpha)
{
    if (!image || unsigned(point.x) >= unsigned(image->GetWidth()) ||
        unsigned(point.y) >= unsigned(image->GetHeight()))
        return false;
    Pixels pixels(image, Kiln::Rect(point.x, point.y, 1, 1), false);
    alpha = pixels.valid() ? alpha_of(pixels.row(0)[0]) : 0;
    return true;
}

} // namespace

// Any alpha above 0 counts, so a pixel with alpha 1 is already opaque here.
bool is_opaque_at(Kiln::Image* image, const orvel::math::Point2<int>& point)
{
    uint32_t alpha = 0;
    return pixel_alpha_at(image, point, alpha) && alpha != 0;
}

// The exact opposite of is_opaque_at: a null image or a point outside counts as transparent.
bool is_transparent_at(Kiln::Image* image, const orvel::math::Point2<int>& point)
{
    uint32_t alpha = 0;
    return !pixel_alpha_at(image, point, alpha) || alpha == 0;
}

bool image_within_shape(const orvel::math::Point2<int>& first_position, const orvel::math::Point2<int>& second_position,
                        Kiln::Image* first, Kiln::Image* second)
{
    if (!first || !second)
        return false;
    // The overlap in the coordinates both positions share, in 64 bits because position plus size
    // can pass the int range. A first image at x 0, 10 wide, and a second at x 6, 8 wide, give
    // left 6, right 10 and width 4.
    const int64_t left = std::max<int64_t>(first_position.x, second_position.x);
    const int64_t top = std::max<int64_t>(first_position.y, second_position.y);
    const int64_t right =
        std::min<int64_t>(int64_t(first_position.x) + first->GetWidth(), int64_t(second_position.x) + second->GetWidth());
    const int64_t bottom = std::min<int64_t>(int64_t(first_position.y) + first->GetHeight(),
                                             int64_t(second_position.y) + second->GetHeight());
    if (right <= left || bottom <= top)
        return false;
    const int width = int(right - left), height = int(bottom - top);
    // Each rectangle is relative to its own image, so equal loop indices meet the same place in
    // both: in the example, columns 6..9 of the first and 0..3 of the second.
    Pixels a(first, Kiln::Rect(int(left - first_position.x), int(top - first_position.y), width, height), false);
    Pixels b(second, Kiln::Rect(int(left - second_position.x), int(top - second_position.y), width, height), false);
    // A second image without pixels is wholly transparent, so it has nothing that could lie
    // outside the shape.
    if (!b.valid())
        return true;
    for (int y = 0; y < height; ++y) {
        // A first image without pixels gives a null row, and then one visible pixel of the second
        // is enough to fail.
        const uint32_t* under = a.valid() ? a.row(y) : nullptr;
        const uint32_t* over = b.row(y);
        for (int x = 0; x < width; ++x)
            if (alpha_of(over[x]) != 0 && (!under || alpha_of(under[x]) == 0))
                return false;
    }
    return true;
}

boost::shared_ptr<Kiln::MemoryImage> make_desaturated_image(Kiln::Image* image, float factor)
{
    // A null image counts as 0 x 0, so the caller gets an empty image and not a null pointer.
    const int width = image ? image->GetWidth() : 0, height = image ? image->GetHeight() : 0;
    boost::shared_ptr<Kiln::MemoryImage> out = new_image(width, height);
    if (width <= 0 || height <= 0)
        return out;
    Pixels source(image);
    if (!source.valid())
        return out;
    Pixels target(out.get(), true);
    for (int y = 0; y < height; ++y) {
        const uint32_t* from = source.row(y);
        uint32_t* to = target.row(y);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = from[x];
            const uint32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            // The plain average of the three channels, rounded to nearest: 200, 100 and 50 give
            // 117.
            const uint32_t grey = static_cast<uint32_t>(float(r + g + b) / 3.0f + 0.5f);
            uint32_t nr = grey, ng = grey, nb = grey;
            // Each channel moves by its own distance to the grey. Red 200 with grey 117 and factor
            // 0.5 has a step of -41.5, rounded to -42, and ends at 158.
            if (factor != 1.0f) {
                nr = moved_channel(r, float(int(grey) - int(r)) * factor);
                ng = moved_channel(g, float(int(grey) - int(g)) * factor);
                nb = moved_channel(b, float(int(grey) - int(b)) * factor);
            }
            to[x] = (p & 0xFF000000u) | (nr << 16) | (ng << 8) | nb;
        }
    }
    return out;
}

boost::shared_ptr<Kiln::MemoryImage> make_soft_spot_image(const Kiln::Color& color, unsigned radius)
{
    // Capped so that the size cannot overflow; no caller asks for more.
    const int size = int(std::min<unsigned>(radius, 16384) * 2);
    boost::shared_ptr<Kiln::MemoryImage> out = new_image(size, size);
    if (size == 0)
        return out;
    const uint32_t rgb = rgb_of(color);
    // The centre falls on pixel (r, r), so distances run from -r to r - 1 and the first row and
    // column are wholly transparent.
    const float r = float(size / 2);
    Pixels pixels(out.get(), true);
    for (int y = 0; y < size; ++y) {
        uint32_t* row = pixels.row(y);
        for (int x = 0; x < size; ++x) {
            const float dx = float(x) - r, dy = float(y) - r;
            // A linear fade: with radius 4, a pixel 2 away gets f = 0.5 and alpha 128, and one 4
            // away becomes 0. The colour's own alpha plays no part.
            const float f = 1.0f - std::sqrt(dx * dx + dy * dy) / r;
            row[x] = f > 0 ? (uint32_t(f * 255.0f + 0.5f) << 24) | rgb : 0;
        }
    }
    return out;
}

boost::shared_ptr<Kiln::MemoryImage> make_glow_image(Kiln::Image* image, const Kiln::Color& color, int mode,
                                                     uint8_t threshold, int radius, bool recolour,
                                                     orvel::math::Point2<int>* offset)
{
    radius = std::max(radius, 0);
    const int width = image ? image->GetWidth() : 0, height = image ? image->GetHeight() : 0;
    // Mode 0 glows inside the image and needs no margin. Without a margin, `offset` is left as the
    // caller set it.
    const int margin = (mode == 1 || mode == 2) ? radius : 0;
    if (margin && offset)
        *offset = orvel::math::Point2<int>(-radius, -radius);
    // The offset and the layer's size are settled before the early returns below, so even an empty
    // layer lines up with the image.
    const int layer_width = width + 2 * margin, layer_height = height + 2 * margin;
    boost::shared_ptr<Kiln::MemoryImage> layer = new_image(layer_width, layer_height);
    if (radius == 0 || width <= 0 || height <= 0)
        return layer;
    Pixels out(layer.get(), true);
    // Every alpha reaches a threshold of 0, so no edge is looked for: the whole layer, margin
    // included, gets the colour with its own alpha.
    if (threshold == 0) {
        const uint32_t fill = argb_of(color);
        for (int y = 0; y < layer_height; ++y)
            std::fill(out.row(y), out.row(y) + layer_width, fill);
        return layer;
    }
    Pixels source(image);
    if (!source.valid())
        return layer;
    // Reads the pixel without a range check, so callers must know that the point is in the image.
    auto in_shape = [&](int x, int y) { return alpha_of(source.row(y)[x]) >= threshold; };

    // Edge pixels: the first and the last pixel of every run of shape pixels,
    // along the rows and along the columns.
    std::vector<uint8_t> edge(size_t(width) * size_t(height), 0);
    const uint32_t rgb = rgb_of(color);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = source.row(y);
        bool inside = false;
        for (int x = 0; x < width; ++x) {
            const bool shape = alpha_of(row[x]) >= threshold;
            // A run over columns 3..5 marks 3 on entering, and 5 once column 6 turns out to be
            // outside.
            if (shape && !inside)
                edge[size_t(y) * width + x] = 1;
            if (!shape && inside)
                edge[size_t(y) * width + x - 1] = 1;
            // A run that touches the last column has no pixel after it to close it, so its end is
            // marked here.
            if (shape && x == width - 1)
                edge[size_t(y) * width + x] = 1;
            // These pixels keep their alpha and are written before the stamping, so a spot
            // replaces them only where its alpha is higher.
            if (!shape && recolour && alpha_of(row[x]) != 0)
                out.row(y + margin)[x + margin] = (row[x] & 0xFF000000u) | rgb;
            inside = shape;
        }
    }
    // The rows alone mark only the left and right sides of a solid block; the column pass adds its
    // top and bottom.
    for (int x = 0; x < width; ++x) {
        bool inside = false;
        for (int y = 0; y < height; ++y) {
            const bool shape = in_shape(x, y);
            if (shape && !inside)
                edge[size_t(y) * width + x] = 1;
            if (!shape && inside)
                edge[size_t(y - 1) * width + x] = 1;
            if (shape && y == height - 1)
                edge[size_t(y) * width + x] = 1;
            inside = shape;
        }
    }

    boost::shared_ptr<Kiln::MemoryImage> spot_image = make_soft_spot_image(color, unsigned(radius));
    Pixels spot(spot_image.get());
    const int spot_size = spot.width();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!edge[size_t(y) * width + x])
                continue;
            for (int j = 0; j < spot_size; ++j) {
                // Puts the spot's centre on the edge pixel: with radius 3 and y = 10, j from 0 to
                // 5 covers rows 7 to 12.
                const int iy = y + j - radius;
                const uint32_t* spot_row = spot.row(j);
                for (int i = 0; i < spot_size; ++i) {
                    const uint32_t s = spot_row[i];
                    if (s == 0)
                        continue;
                    const int ix = x + i - radius;
                    const bool in_image = ix >= 0 && ix < width && iy >= 0 && iy < height;
                    // in_image has to come before in_shape, which would read outside the lock.
                    // Mode 1 takes places beyond the image as outside the shape, which is how the
                    // glow gets into the margin. A mode other than 0, 1 or 2 stamps nothing.
                    const bool used = mode == 2 || (mode == 0 && in_image && in_shape(ix, iy)) ||
                                      (mode == 1 && (!in_image || !in_shape(ix, iy)));
                    if (!used)
                        continue;
                    uint32_t& target = out.row(iy + margin)[ix + margin];
                    // Overlapping spots keep the highest alpha and do not add up, so a dense edge
                    // is no stronger than one spot and the order of the stamps does not matter.
                    if (alpha_of(s) > alpha_of(target))
                        target = s;
                }
            }
        }
    return layer;
}

void apply_alpha_mask(Kiln::Image* target, Kiln::Image* mask, const orvel::math::Point2<int>& offset, int mode)
{
    if (!target || !mask || mode < 0 || mode > 3)
        return;
    // Clips the mask to the target. With offset -3, a mask 10 wide and a target 20 wide, target
    // columns 0..6 meet mask columns 3..9.
    const int64_t left = std::max<int64_t>(0, offset.x), top = std::max<int64_t>(0, offset.y);
    const int64_t right = std::min<int64_t>(target->GetWidth(), int64_t(offset.x) + mask->GetWidth());
    const int64_t bottom = std::min<int64_t>(target->GetHeight(), int64_t(offset.y) + mask->GetHeight());
    if (right <= left || bottom <= top)
        return;
    const int width = int(right - left), height = int(bottom - top);
    Pixels m(mask, Kiln::Rect(int(left - offset.x), int(top - offset.y), width, height), false);
    Pixels t(target, Kiln::Rect(int(left), int(top), width, height), true);
    // If either image hands out no pixels, the target stays unchanged, in the replacing mode too.
    if (!m.valid() || !t.valid())
        return;
    // One loop per mode, so that each inner loop is a plain per-pixel step.
    auto combine = [&](auto alpha_of_pair) {
        for (int y = 0; y < height; ++y) {
            const uint32_t* k_row = m.row(y);
            uint32_t* t_row = t.row(y);
            for (int x = 0; x < width; ++x)
                t_row[x] = (alpha_of_pair(t_row[x] >> 24, k_row[x] >> 24) << 24) | (t_row[x] & 0xFFFFFFu);
        }
    };
    // T is the target's alpha, K the mask's. For T = 200 and K = 100 the modes give 78, 255 (300
    // capped), 100 and 100. The cap and the T > K test keep the result within 8 bits, as the shift
    // in combine needs.
    switch (mode) {
    case 0: combine([](uint32_t T, uint32_t K) { return uint32_t(float(K) / 255.0f * float(T) + 0.5f); }); break;
    case 1: combine([](uint32_t T, uint32_t K) { return std::min<uint32_t>(T + K, 255); }); break;
    case 2: combine([](uint32_t T, uint32_t K) { return T > K ? T - K : 0; }); break;
    case 3: combine([](uint32_t, uint32_t K) { return K; }); break;
    }
}

bool save_image_file(const std::string& path, Kiln::Image* image)
{
    // A null image gives false before any saving is tried.
    return image && Kiln::SaveImageAsPng(image, path);
}

} // namespace orvel::kiln_game
