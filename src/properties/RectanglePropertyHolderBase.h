#pragma once
// orvel::kiln::RectanglePropertyHolderBase: a property holder of an object
// that occupies a rectangle of the screen (a control, a spot), whose
// "position" and "dimensions" properties the visual holders overlay shows
// and moves. The controls layer implements the geometry; a holder registers
// with the installed overlay when it binds those properties and unregisters
// in its destructor.

#include <string>

#include "orvel/Math2D.h"
#include "properties/PropertyHolder.h"

namespace orvel::kiln {

class RectanglePropertyHolderBase : public properties::PropertyHolder
{
public:
    RectanglePropertyHolderBase(properties::PropertyManager* manager, const std::string& path)
        : properties::PropertyHolder(manager, path)
    {
    }

    // Relative to the parent.
    virtual orvel::math::Point2<int> position() const = 0;
    virtual orvel::math::Dimensions2<int> dimensions() = 0;
    // Stores the new position, which reaches the "position" property.
    virtual void set_position(const orvel::math::Point2<int>& position) = 0;
    // On the screen.
    virtual orvel::math::Point2<int> absolute_position() const = 0;
    virtual bool visible() const = 0;
};

} // namespace orvel::kiln
