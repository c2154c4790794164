#pragma once
// orvel::kiln_game::ImageRenderable: one image drawn at a float position
// with a tint, a scale, a rotation, or onto a free quadrilateral (the
// corners, once set, override position, scale and angle). Nothing is drawn
// without an image, while the tint's alpha is 0 or while the scale is 0 or
// less. The texture-stage colour and alpha operations are set on the
// Graphics while drawing and restored after.

#include "game/gui/renderables/BaseRenderable.h"
#include "kiln/graphics/Color.h"
#include "orvel/Math2D.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <memory>

namespace Kiln {
class Image;
}

namespace orvel::kiln_game {

class ImageRenderable : public BaseRenderable
{
public:
    using Corner = orvel::math::Vector2<float>;

    ImageRenderable(const boost::shared_ptr<Kiln::Image>& image, int32_t deep_level);

    void set_image(const boost::shared_ptr<Kiln::Image>& image) { image_ = image; }
    const boost::shared_ptr<Kiln::Image>& image() const { return image_; }
    void set_position(const orvel::math::Point2<int>& position);
    // Each coordinate rounded half away from zero.
    orvel::math::Point2<int> position() const;
    void set_color(const Kiln::Color& color) { color_ = color; }
    const Kiln::Color& color() const { return color_; }
    // Top-left, top-right, bottom-right, bottom-left of the image.
    void set_corners(const Corner& top_left, const Corner& top_right, const Corner& bottom_right,
                     const Corner& bottom_left);
    // False without corners.
    bool get_corners(Corner& top_left, Corner& top_right, Corner& bottom_right, Corner& bottom_left) const;
    // Turns position and scale into corners, once, when an image is set.
    void make_corners();

    // Set directly by the owners.
    int32_t draw_mode = 0;
    int32_t color_op = 4;
    int32_t alpha_op = 4;
    float scale = 1.0f;
    // Radians; positive turns clockwise on the screen (y points down).
    float angle = 0;
    // Centre of rotation in image coordinates for the unscaled path; none
    // means the image centre.
    std::unique_ptr<orvel::math::Vector2<float>> rotation_center;

protected:
    void on_draw(Kiln::Graphics* graphics) override;

private:
    void draw_image(Kiln::Graphics& graphics);

    boost::shared_ptr<Kiln::Image> image_;
    float x_ = 0;
    float y_ = 0;
    Kiln::Color color_{255, 255, 255, 255};
    std::array<Corner, 4> corners_;
    bool has_corners_ = false;
};

} // namespace orvel::kiln_game
