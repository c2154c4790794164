#pragma once
// orvel::kiln::ImageLogoFaderObject: a still picture as a start-up logo,
// stretched over the game area centred in the window and faded by opacity.

#include <boost/shared_ptr.hpp>

#include "orvel_kiln_gui/logos/LogoFaderObject.h"

namespace Kiln {
class MemoryImage;
}

namespace orvel::kiln {

class ImageLogoFaderObject : public LogoFaderObject
{
public:
    explicit ImageLogoFaderObject(const boost::shared_ptr<Kiln::MemoryImage>& image) : image_(image) {}
    void draw(Kiln::Graphics* graphics, float opacity) override;

private:
    boost::shared_ptr<Kiln::MemoryImage> image_;
};

} // namespace orvel::kiln
