#pragma once
// Slides named controls between a hidden and a shown position (the hero's
// statistics screen and newspaper). Lands with the HUD; this is the part
// the hero drives. A name never added counts as hidden.
#include "orvel/Math2D.h"

#include <boost/weak_ptr.hpp>

#include <string>

namespace orvel::kiln {
class Control;
}

namespace orvel::kiln_game::sun_vale {

class MoveControlsController
{
public:
    virtual ~MoveControlsController() = default;
    virtual void add_control(const std::string& name, const boost::weak_ptr<orvel::kiln::Control>& control,
                             const orvel::math::Point2<int>& hidden,
                             const orvel::math::Point2<int>& shown) = 0;
    virtual void show(const std::string& name) = 0;
    virtual void hide(const std::string& name) = 0;
    virtual bool is_hidden(const std::string& name) const = 0;
    virtual bool is_hiding(const std::string& name) const = 0;
    virtual void on_update(float seconds) = 0;
};

} // namespace orvel::kiln_game::sun_vale
