#pragma once
// What the duel's drawing control needs of the spells book and of the spell
// hint, whose classes come with the information screens: the book's list of
// entries (name, castable now, mask), and a hint picture with its fades and
// its cast state, made by a process-wide maker that those screens install
// (empty until then: no hint is shown, the recognition works alike). Main
// thread only.
#include "orvel/Math2D.h"
#include "sun_vale/duel/SpellRecognition.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <vector>

namespace Kiln {
class Graphics;
class Image;
} // namespace Kiln

namespace orvel::kiln_game::sun_vale {

class DuelSpellsBook
{
public:
    virtual ~DuelSpellsBook() = default;
    virtual std::vector<SpellCandidate> spell_entries() const = 0;
};

class DuelSpellHint
{
public:
    virtual ~DuelSpellHint() = default;
    virtual bool in_cast_state() const = 0;
    virtual void set_cast_state() = 0;
    // Both of its fades are at 0: the hint has gone.
    virtual bool faded_out() const = 0;
    virtual void update(float seconds) = 0;
    virtual void draw(Kiln::Graphics* graphics) = 0;
};

// A hint showing the image at the place (the control's coordinates) after
// the delay.
using DuelSpellHintMaker = boost::function<boost::shared_ptr<DuelSpellHint>(
    const boost::shared_ptr<Kiln::Image>& image, float delay, const orvel::math::Point2<int>& place)>;
DuelSpellHintMaker& duel_spell_hint_maker();

} // namespace orvel::kiln_game::sun_vale
