#pragma once
// The duel screen's icon of the spell the duel opponent has chosen: the
// spell's "duel" picture of the scene resources at (x, y), scaled, fading
// in while `shown` and out once the owner clears it (one second for a full
// fade), with the hit test the screen's tooltip asks. A missing picture is
// not drawn and never hit. The duel screen owns it and decides when to drop
// it. Main thread only.
#include "game/gui/renderables/BaseRenderable.h"
#include "orvel/Math2D.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace Kiln {
class Image;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

class OpponentSpellIconRenderable : public BaseRenderable
{
public:
    OpponentSpellIconRenderable(const std::string& spell, Scene& scene, float scale);
    ~OpponentSpellIconRenderable() override;

    // On the drawn icon: x <= p.x < x + W and y <= p.y < y + H for the
    // scaled size trunc(size x scale + 0.5).
    bool inside(const orvel::math::Point2<int>& point) const;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    boost::shared_ptr<Kiln::Image> image;
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool shown = true;
    float alpha = 0.0f;
    float scale = 1.0f;
};

// Makes the duel screen show the opponent's spell with this renderable.
void install_opponent_spell_icon_maker();

} // namespace orvel::kiln_game::sun_vale
