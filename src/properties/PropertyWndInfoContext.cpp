/*
 * Wraps one shared image as an info context whose extent is the image's own and which draws at (0,
 * 0) because the caller shifts the graphics by the offset first; a null image draws nothing.
 */
#include "properties/PropertyWndInfoContext.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"

namespace orvel::kiln {

PropertyWndImageInfoContext::PropertyWndImageInfoContext(const boost::shared_ptr<Kiln::MemoryImage>& image,
                                                         const orvel::math::Point2<int>& offset)
    : image_(image), offset_(offset)
{
}

orvel::math::Dimensions2<int> PropertyWndImageInfoContext::size() const
{
    if (!image_)
        return {};
    return {image_->GetWidth(), image_->GetHeight()};
}

void PropertyWndImageInfoContext::draw(Kiln::Graphics& graphics)
{
    if (image_)
        graphics.DrawImage(image_.get(), 0, 0);
}

} // namespace orvel::kiln
