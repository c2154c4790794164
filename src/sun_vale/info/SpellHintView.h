#pragma once
// What the global spell window needs of the spell hint, whose class comes
// with the hint's own concern: a spell's picture shown grey at an opacity
// (the figure to trace) until it is activated by a cast, then turning to
// colour while becoming opaque and fading out. The owner updates and draws
// it itself. The maker is process-wide and empty until that concern
// installs it; without it no hint is shown and a paid spell takes effect
// at the next frame. Main thread only.
#include "orvel/Math2D.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace Kiln {
class Graphics;
class Image;
} // namespace Kiln

namespace orvel::kiln_game::sun_vale {

class SpellHintView
{
public:
    virtual ~SpellHintView() = default;
    // The top-left corner of the drawn picture, in the owner's coordinates.
    virtual void set_position(const orvel::math::Point2<int>& position) = 0;
    // Starts the reveal.
    virtual void activate() = 0;
    virtual bool is_active() const = 0;
    // Its opacity and grey amount are both 0: the reveal is over.
    virtual bool is_finished() const = 0;
    virtual void update(float seconds) = 0;
    virtual void draw(Kiln::Graphics* graphics) = 0;
};

// A hint of the picture at the starting opacity (0 to 1), grey and inactive.
using SpellHintMaker =
    boost::function<boost::shared_ptr<SpellHintView>(const boost::shared_ptr<Kiln::Image>& picture, float opacity)>;
SpellHintMaker& spell_hint_maker();

} // namespace orvel::kiln_game::sun_vale
