/*
 * Draws one image at the spot's rectangle by one of two routes: an unscaled copy limited to the
 * spot's size, or a stretch of the whole image about its centre. Colour settings on the shared
 * Graphics are changed only for a tinted draw and put back afterwards. Without an image nothing is
 * drawn and the size is zero.
 */
#include "orvel_kiln_gui/widgets/ImageSpot.h"

#include <algorithm>

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"

namespace orvel::kiln {

namespace {

const Kiln::Color kWhite(255, 255, 255, 255);

int round_half_up(float value)
{
    // The cast drops the fraction, so adding a half first turns 2.4 into 2 and 2.5 into 3.
    return int(value + 0.5f);
}

} // namespace

ImageSpot::~ImageSpot() = default;

void ImageSpot::on_dimensions_changed()
{
    BasicSpot::on_dimensions_changed();
}

orvel::math::Dimensions2<int> ImageSpot::image_size() const
{
    if (!image_)
        return {0, 0};
    return {image_->GetWidth(), image_->GetHeight()};
}

void ImageSpot::set_source_rect(const Kiln::Rect& rect)
{
    source_rect_ = rect;
    has_source_rect_ = true;
}

Kiln::Rect ImageSpot::source_rect() const
{
    if (has_source_rect_)
        return source_rect_;
    // Worked out on each call, so the fallback follows a later set_image; without an image it is
    // an empty rectangle.
    const orvel::math::Dimensions2<int> size = image_size();
    return Kiln::Rect(0, 0, size.width, size.height);
}

void ImageSpot::on_draw(Kiln::Graphics& graphics)
{
    if (!image_)
        return;
    const Kiln::Rect& r = rectangle();
    const int image_width = image_->GetWidth();
    const int image_height = image_->GetHeight();
    int x = r.mX;
    int y = r.mY;
    if (centered_) {
        // Integer halving truncates toward zero, so a wider image moves left
        // by the smaller half.
        x = r.mX + (r.mWidth - image_width) / 2;
        y = r.mY + (r.mHeight - image_height) / 2;
    }
    // An untinted draw leaves the caller's colour and colorize settings in force.
    const bool tint = color_ != kWhite;
    const Kiln::Color old_color = graphics.GetColor();
    const bool old_colorize = graphics.GetColorizeImages();
    if (tint) {
        graphics.SetColor(color_);
        graphics.SetColorizeImages(true);
    }
    // An exact comparison: a scale of 0.999 already takes the stretch route and is no longer
    // cropped.
    if (scale_ == 1.0f) {
        const Kiln::Rect source(0, 0, std::min(r.mWidth, image_width), std::min(r.mHeight, image_height));
        graphics.DrawImageMirror_src(image_.get(), x, y, source, mirror_);
    } else {
        const float s = scale_;
        const Kiln::Rect source(0, 0, image_width, image_height);
        // Half of the size lost goes on each side: an image 100 wide at scale 0.5 starts 25
        // further right and is 50 wide.
        const Kiln::Rect dest(x + round_half_up((1.0f - s) * float(image_width) * 0.5f),
                              y + round_half_up((1.0f - s) * float(image_height) * 0.5f),
                              round_half_up(float(image_width) * s), round_half_up(float(image_height) * s));
        graphics.DrawImageMirror_stretch(image_.get(), dest, source, mirror_);
    }
    if (tint) {
        graphics.SetColor(old_color);
        graphics.SetColorizeImages(old_colorize);
    }
}

} // namespace orvel::kiln
