#pragma once
// orvel::kiln_game::ash_hollow::TutorialAnimationSpot: a looping animation
// of a tutorial step (a pointing hand, say): "path" names it in the game
// resources, "angle" (degrees, followed live) turns it around the centre of
// its box at time 0. The spot is always 300 x 340 and takes no clicks. An
// unknown name draws nothing.
#include "ash_hollow/hud/TutorialSpot.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace orvel::kiln_game {
class GameResources;
}

namespace orvel::kiln_game::ash_hollow {

class TutorialAnimationSpot : public TutorialSpot
{
public:
    static constexpr int width = 300;
    static constexpr int height = 340;

    TutorialAnimationSpot(const std::string& path, const boost::shared_ptr<GameResources>& resources);
    ~TutorialAnimationSpot() override;

    bool has_animation() const;
    // The render's rotation (radians) and its pivot.
    float rotation() const;

protected:
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
