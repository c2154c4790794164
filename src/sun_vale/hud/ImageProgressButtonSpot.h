#pragma once
// orvel::kiln_game::sun_vale::ImageProgressButtonSpot: a button spot that
// draws the left part of its state image in proportion to a progress
// (0 nothing, 1 the whole width; drawn clamped to 0..1, a NaN as 0): the
// progress bars of the job and course buttons, configured under the
// button's path + "/progress". Main thread only.
#include "game/gui/spots/ImageButtonSpot.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game::sun_vale {

class ImageProgressButtonSpot : public gui::ImageButtonSpot
{
public:
    ImageProgressButtonSpot(const std::string& path, const std::string& manager_id,
                            const boost::shared_ptr<orvel::kiln::ImageLoader>& images, float progress);

    void draw(Kiln::Graphics* graphics, State state) override;

    float progress;
};

boost::shared_ptr<gui::ButtonWithSpots::BaseSpot>
make_image_progress_button_spot(const std::string& path, const std::string& manager_id,
                                const boost::shared_ptr<orvel::kiln::ImageLoader>& images, float progress);

} // namespace orvel::kiln_game::sun_vale
