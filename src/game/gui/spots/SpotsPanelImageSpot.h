#pragma once
// orvel::kiln_game::gui::SpotsPanelImageSpot: one image in a spots panel,
// given by its maker or named by the spot's "image" property, placed at its
// position by its alignment words. Without an image it has size (0, 0) and
// draws nothing. Main thread only.

#include "game/gui/spots/SpotsPanel.h"
#include "properties/KilnPropertyHolder.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {
class Image;
}

namespace orvel::kiln {
class ImageLoader;
}

namespace orvel::kiln_game::gui {

class SpotsPanelImageSpot : public SpotsPanel::BaseSpot
{
public:
    // With an image given, the "image" property is not read.
    SpotsPanelImageSpot(const boost::shared_ptr<Kiln::Image>& image, bool image_given,
                        const std::string& path, const std::string& manager_id,
                        const boost::shared_ptr<orvel::kiln::ImageLoader>& images);

    void update(float seconds) override;
    void draw(Kiln::Graphics* graphics, const orvel::math::Point2<int>& panel) override;
    void position(orvel::math::Point2<int>& out) override;
    void dimensions(orvel::math::Dimensions2<int>& out) override;

    void set_offset(const orvel::math::Point2<int>& offset) { offset_ = offset; }
    const boost::shared_ptr<Kiln::Image>& image() const { return image_; }
    orvel::kiln::KilnPropertyHolder& holder() { return holder_; }

protected:
    std::string h_align_ = "left";
    std::string v_align_ = "top";
    orvel::kiln::KilnPropertyHolder holder_;
    boost::shared_ptr<orvel::kiln::ImageLoader> image_loader_;
    boost::shared_ptr<Kiln::Image> image_;
    orvel::math::Point2<int> position_;
    orvel::math::Point2<int> offset_;
};

boost::shared_ptr<SpotsPanelImageSpot>
make_spots_panel_image_spot(const std::string& path, const std::string& manager_id,
                            const boost::shared_ptr<orvel::kiln::ImageLoader>& images);
boost::shared_ptr<SpotsPanelImageSpot>
make_spots_panel_image_spot(const boost::shared_ptr<Kiln::Image>& image, const std::string& path,
                            const std::string& manager_id,
                            const boost::shared_ptr<orvel::kiln::ImageLoader>& images);

} // namespace orvel::kiln_game::gui
