#pragma once
// orvel::kiln::ImageSpot: a spot that draws one image, tinted by a colour
// (white: untinted), scaled about the image's centre, optionally centred in
// the spot and mirrored. At scale 1 the spot crops an image larger than
// itself; at any other scale the whole image is drawn, not cropped.
// Main thread only.

#include <boost/shared_ptr.hpp>

#include "kiln/base/Rect.h"
#include "kiln/fonts/BasicSpot.h"
#include "kiln/graphics/Color.h"

namespace orvel::kiln {

class ImageSpot : public BasicSpot
{
public:
    ImageSpot() = default;
    ~ImageSpot() override;

    void on_draw(Kiln::Graphics& graphics) override;
    void on_dimensions_changed() override;

    void set_image(const boost::shared_ptr<Kiln::Image>& image) { image_ = image; }
    const boost::shared_ptr<Kiln::Image>& image() const { return image_; }
    void set_color(const Kiln::Color& color) { color_ = color; }
    const Kiln::Color& color() const { return color_; }
    void set_scale(float scale) { scale_ = scale; }
    float scale() const { return scale_; }
    void set_mirror(bool mirror) { mirror_ = mirror; }
    bool mirror() const { return mirror_; }
    void set_centered(bool centered) { centered_ = centered; }
    bool centered() const { return centered_; }
    // (0, 0) without an image.
    orvel::math::Dimensions2<int> image_size() const;
    // A stored sub-rectangle for callers; drawing does not use it. Without
    // one, the whole image.
    void set_source_rect(const Kiln::Rect& rect);
    void clear_source_rect() { has_source_rect_ = false; }
    Kiln::Rect source_rect() const;

private:
    boost::shared_ptr<Kiln::Image> image_;
    Kiln::Rect source_rect_;
    bool has_source_rect_ = false;
    bool centered_ = false;
    Kiln::Color color_{255, 255, 255, 255};
    float scale_ = 1.0f;
    bool mirror_ = false;
};

} // namespace orvel::kiln
