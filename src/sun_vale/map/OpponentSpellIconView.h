#pragma once
// What the duel screen needs of the icon of the opponent's next spell,
// whose class comes with the opponents on the map: a small renderable that
// fades in, fades out once its visible flag is cleared (alpha 0 when gone)
// and tells whether a point lies on it (the screen's tooltip). Made by a
// process-wide maker that the icon's concern installs; empty until then
// (no icon is shown). Main thread only.
#include "orvel/Math2D.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {
class Graphics;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

class OpponentSpellIcon
{
public:
    virtual ~OpponentSpellIcon() = default;
    virtual void update(float seconds) = 0;
    virtual void draw(Kiln::Graphics* graphics) = 0;
    virtual void set_position(const orvel::math::Point2<int>& position) = 0;
    virtual bool visible() const = 0;
    // Clears the visible flag: the icon fades out.
    virtual void fade_out() = 0;
    virtual float alpha() const = 0;
    virtual bool contains(const orvel::math::Point2<int>& point) const = 0;
};

// (spell name, scene, scale).
using OpponentSpellIconMaker =
    boost::function<boost::shared_ptr<OpponentSpellIcon>(const std::string& spell, Scene* scene, float scale)>;
OpponentSpellIconMaker& opponent_spell_icon_maker();

} // namespace orvel::kiln_game::sun_vale
