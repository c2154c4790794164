#pragma once
// orvel::kiln::PropertyWndInfoContext: a small drawable that game code
// registers with the property-window info holder to give a property (or a
// plain name) a preview image; PropertyWndImageInfoContext draws one image.
// Main thread only.

#include <boost/shared_ptr.hpp>

#include "orvel/Math2D.h"

namespace Kiln {
class Graphics;
class MemoryImage;
} // namespace Kiln

namespace orvel::kiln {

class PropertyWndInfoContext
{
public:
    virtual ~PropertyWndInfoContext() = default;
    // Where the context lies inside the info image.
    virtual orvel::math::Point2<int> offset() const = 0;
    virtual orvel::math::Dimensions2<int> size() const = 0;
    // Draws with the context's own origin at (0, 0).
    virtual void draw(Kiln::Graphics& graphics) = 0;
};

class PropertyWndImageInfoContext : public PropertyWndInfoContext
{
public:
    explicit PropertyWndImageInfoContext(const boost::shared_ptr<Kiln::MemoryImage>& image,
                                         const orvel::math::Point2<int>& offset = {});
    orvel::math::Point2<int> offset() const override { return offset_; }
    // (0, 0) without an image.
    orvel::math::Dimensions2<int> size() const override;
    void draw(Kiln::Graphics& graphics) override;

private:
    boost::shared_ptr<Kiln::MemoryImage> image_;
    orvel::math::Point2<int> offset_;
};

} // namespace orvel::kiln
