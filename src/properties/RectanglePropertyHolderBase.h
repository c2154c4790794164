#pragma once
// orvel::kiln::RectanglePropertyHolderBase: a property holder of an object
// that occupies a rectangle of the screen (a control, a spot), whose
// "position" and "dimensions" properties the visual holders overlay shows
// and moves. The controls layer implements the geometry; a holder registers
// with the installed overlay when it binds those properties and unregisters
// in its destructor.

#include <string>

#include "orvel/Math2D.h"
#include "properties/KilnPropertyHolder.h"

namespace orvel::kiln {

class RectanglePropertyHolderBase : public KilnPropertyHolder
{
public:
    RectanglePropertyHolderBase(const std::string& path, const std::string& manager_id)
        : KilnPropertyHolder(path, manager_id)
    {
    }
    // A holder given its manager directly.
    RectanglePropertyHolderBase(properties::PropertyManager* manager, const std::string& path)
        : KilnPropertyHolder(manager, path)
    {
    }

    // Relative to the parent.
    virtual orvel::math::Point2<int> position() const = 0;
    virtual orvel::math::Dimensions2<int> dimensions() = 0;
    // Store the new value, which reaches the property (and its updaters).
    virtual void set_position(const orvel::math::Point2<int>& position) = 0;
    virtual void set_dimensions(const orvel::math::Dimensions2<int>& dimensions) = 0;
    // On the screen.
    virtual orvel::math::Point2<int> absolute_position() const = 0;
    // Whether the developer tools show the rectangle.
    virtual bool visible() const = 0;
    bool is_visible() const { return visible(); }
};

} // namespace orvel::kiln
