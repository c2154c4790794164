#pragma once
// orvel::kiln_game::gui::ImageButtonSpot: a button spot with one image per
// button state (background, frame or icon), placed at the state's position
// by its alignment words, scaled and modulated by the state's colour. The
// images come from the properties under the spot's path through an image
// loader, or are given by the code that makes the spot. A point hits only
// the opaque pixels of the unscaled image. It ignores the button's box.
// Derived spots reuse its placement and draw from image(state). Main thread
// only.

#include "game/gui/spots/ButtonWithSpots.h"
#include "kiln/graphics/Color.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/SharedDesign.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <memory>
#include <string>

namespace Kiln {
class Image;
}

namespace orvel::kiln {
class ImageLoader;
}

namespace orvel::kiln_game::gui {

class ImageButtonSpot : public ButtonWithSpots::BaseSpot
{
public:
    ImageButtonSpot(const boost::shared_ptr<Kiln::Image>& normal,
                    const boost::shared_ptr<Kiln::Image>& active,
                    const boost::shared_ptr<Kiln::Image>& selected,
                    const boost::shared_ptr<Kiln::Image>& disabled, const std::string& path,
                    std::string manager_id, const boost::shared_ptr<orvel::kiln::ImageLoader>& images,
                    bool images_given);
    ~ImageButtonSpot() override;

    void update(float seconds, State state) override;
    void draw(Kiln::Graphics* graphics, State state) override;
    orvel::math::Point2<int> position(State state) override;
    orvel::math::Dimensions2<int> dimensions(State state) override;
    bool inside(const orvel::math::Point2<int>& point, State state) override;
    void set_rect(const orvel::math::Box2<int>& rect) override;

    // The loader's image of the name (empty when unknown).
    void set_image(const std::string& name, State state);
    void set_position(const orvel::math::Point2<int>& position, State state);
    void set_color(const Kiln::Color& color, State state);
    const boost::shared_ptr<Kiln::Image>& image(State state) const;

protected:
    static std::size_t index_(State state) { return static_cast<std::size_t>(state) & 3u; }

    // The properties the spot reads, in order; the image names only when
    // the images are not given.
    static const orvel::kiln::DesignFields<ImageButtonSpot>& design_fields(bool images_given);

    std::string h_align_ = "left";
    std::string v_align_ = "top";
    // A lone read's holder, or the design the spot shares with the other
    // spots of its path.
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> holder_;
    boost::shared_ptr<orvel::kiln::SharedDesign<ImageButtonSpot>> design_;
    boost::shared_ptr<orvel::kiln::ImageLoader> loader_;
    bool input_enabled_ = true;
    std::array<boost::shared_ptr<Kiln::Image>, 4> images_;
    std::array<orvel::math::Point2<int>, 4> positions_{};
    std::array<float, 4> scales_{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<Kiln::Color, 4> colors_{Kiln::Color::White(), Kiln::Color::White(), Kiln::Color::White(),
                                       Kiln::Color::White()};
    std::string path_;
    std::string manager_id_;
};

boost::shared_ptr<ButtonWithSpots::BaseSpot>
make_image_button_spot(const std::string& path, std::string manager_id,
                       const boost::shared_ptr<orvel::kiln::ImageLoader>& images);
boost::shared_ptr<ButtonWithSpots::BaseSpot>
make_image_button_spot(const boost::shared_ptr<Kiln::Image>& normal,
                       const boost::shared_ptr<Kiln::Image>& active,
                       const boost::shared_ptr<Kiln::Image>& selected,
                       const boost::shared_ptr<Kiln::Image>& disabled, const std::string& path,
                       std::string manager_id, const boost::shared_ptr<orvel::kiln::ImageLoader>& images);

} // namespace orvel::kiln_game::gui
