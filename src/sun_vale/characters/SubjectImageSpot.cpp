/*
 * Draws the source once, scaled, into a memory image of its own, and paints that image at the
 * spot's rectangle on every draw.
 */
#include "sun_vale/characters/SubjectImageSpot.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

SubjectImageSpot::SubjectImageSpot(const boost::shared_ptr<Kiln::Image>& source, float scale)
{
    if (!source)
        return;
    // A width of 101 at scale 0.5 gives 50.5, cut to 50.
    const int width = static_cast<int>(static_cast<float>(source->GetWidth()) * scale);
    const int height = static_cast<int>(static_cast<float>(source->GetHeight()) * scale);
    // A side cut to zero, such as 3 at scale 0.25, leaves picture_ null, which on_draw tests for.
    if (width <= 0 || height <= 0)
        return;
    picture_ = boost::make_shared<Kiln::MemoryImage>();
    picture_->Create(width, height);
    picture_->ClearBits();
    {
        Kiln::Graphics graphics(picture_.get());
        orvel::kiln::draw_image_scaled(source.get(), &graphics, 0, 0, Kiln::Color(255, 255, 255, 255), scale,
                                       0);
    }
    set_dimensions(orvel::math::Dimensions2<int>(width, height));
}

SubjectImageSpot::~SubjectImageSpot() = default;

void SubjectImageSpot::on_draw(Kiln::Graphics& graphics)
{
    if (picture_)
        orvel::kiln::draw_image(picture_, &graphics, rectangle().mX, rectangle().mY);
}

} // namespace orvel::kiln_game::sun_vale
