#pragma once
// A progress bar made of one picture: an image spot of a spots panel that
// draws only the part of its picture given by `progress` (0 nothing, 1 the
// whole picture), filled from the left edge, or from the right edge when
// its "inverse_oriented" property is true. Its position and size are the
// whole picture's at any fill, so panels lay out the same. `progress` is a
// value over its maximum; one outside 0..1 draws as the nearer end, never
// past the picture. Main thread only.
#include "game/gui/spots/SpotsPanelImageSpot.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game::sun_vale {

class SpotsPanelImageProgressSpot : public gui::SpotsPanelImageSpot
{
public:
    // The picture comes from the spot's "image" property.
    SpotsPanelImageProgressSpot(const std::string& path, const std::string& manager_id,
                                const boost::shared_ptr<orvel::kiln::ImageLoader>& images, float progress);

    void draw(Kiln::Graphics* graphics, const orvel::math::Point2<int>& panel) override;

    bool inverse_oriented() const { return inverse_oriented_; }

    float progress = 0;

private:
    bool inverse_oriented_ = false;
};

boost::shared_ptr<SpotsPanelImageProgressSpot>
make_spots_panel_image_progress_spot(const std::string& path, const std::string& manager_id,
                                     const boost::shared_ptr<orvel::kiln::ImageLoader>& images,
                                     float progress);

} // namespace orvel::kiln_game::sun_vale
