#pragma once
// A GUI spot showing a fixed, scaled copy of a character picture (statistics
// and interface controls). The copy is made once, at construction; later
// changes of the character's picture don't reach it. The spot's size is the
// copy's; its position is its owner's. Main thread only.
#include "kiln/fonts/BasicSpot.h"

#include <boost/shared_ptr.hpp>

namespace Kiln {
class Image;
class MemoryImage;
} // namespace Kiln

namespace orvel::kiln_game::sun_vale {

class SubjectImageSpot : public orvel::kiln::BasicSpot
{
public:
    // The copy is the picture's width and height times the scale, each cut
    // toward zero. An empty picture gives an empty spot that draws nothing.
    SubjectImageSpot(const boost::shared_ptr<Kiln::Image>& picture, float scale);
    ~SubjectImageSpot() override;

    void on_draw(Kiln::Graphics& graphics) override;

    const boost::shared_ptr<Kiln::MemoryImage>& picture() const { return picture_; }

private:
    boost::shared_ptr<Kiln::MemoryImage> picture_;
};

} // namespace orvel::kiln_game::sun_vale
