#pragma once
// What the first layer's map input handler needs of the map, declared here
// so that the scene and its clickable objects (built with the first layer's
// scene) plug in: the clickable objects in ascending deep level, whether the
// map takes input now (the game's map-input flag, recomputed by the game
// screen every frame), and what each clickable object does when the pointer
// hovers, leaves, presses and releases it.

#include "orvel/Math2D.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <string>

namespace orvel::kiln_game::sun_vale {

class ClickableMapObject
{
public:
    virtual ~ClickableMapObject() = default;

    virtual bool is_visible() const = 0;
    // A visible object may still be out of the pointer's reach for a while:
    // a disabled one is passed over as if it were not there.
    virtual bool is_input_enabled() const = 0;
    // Whether the point (scene-area coordinates) hits the object.
    virtual bool inside(const orvel::math::Point2<int>& point) const = 0;
    // The cursor the object wants while hovered.
    virtual std::string cursor() const = 0;
    virtual void on_over() = 0;
    virtual void on_leave() = 0;
    virtual void on_click(const orvel::math::Point2<int>& point) = 0;
    virtual void on_release(const orvel::math::Point2<int>& point) = 0;
};

// Implemented by the first layer's scene; the handler finds it as its scene.
class MapInputSource
{
public:
    virtual ~MapInputSource() = default;

    // The clickable objects, lowest deep level first; an entry whose object
    // is gone gives an empty pointer.
    virtual std::size_t clickable_count() const = 0;
    virtual boost::shared_ptr<ClickableMapObject> clickable(std::size_t index) const = 0;
    // The game's map-input flag: cleared while a dialog or pop-up blocks the map.
    virtual bool map_input_enabled() const = 0;
};

} // namespace orvel::kiln_game::sun_vale
