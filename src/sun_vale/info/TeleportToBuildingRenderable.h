#pragma once
// The hero's jump to a building by magic: the teleport animation plays where
// the hero stands, the hero vanishes 0.42 s into it, the animation plays
// again at the building's way point and the hero shows up there 0.42 s into
// that one; then the renderable dies and its layer drops it. Without the
// building it dies at once; without the animation it stays and does nothing
// (the hero is not moved). Put on the game screen with "add_renderable".
// Main thread only.
#include "game/gui/renderables/BaseRenderable.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln::a3d {
class Animation;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

class TeleportToBuildingRenderable : public BaseRenderable
{
public:
    // Into each phase, when the hero leaves and arrives.
    static constexpr float hero_switch_time = 0.42f;

    TeleportToBuildingRenderable(Scene& scene, const std::string& building);
    ~TeleportToBuildingRenderable() override;

    const std::string& target_point() const { return target_point_; }
    int x() const { return x_; }
    int y() const { return y_; }
    bool hero_shown() const { return hero_shown_; }
    float time() const { return time_; }
    // 0 vanishing, 1 appearing.
    int phase() const { return phase_; }

protected:
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

private:
    void show_hero(bool shown);
    void move_to_point(const std::string& name);

    Scene* scene_;
    std::string target_point_;
    int x_ = 0;
    int y_ = 0;
    bool hero_shown_ = true;
    float time_ = 0;
    int phase_ = 0;
    boost::shared_ptr<orvel::kiln::a3d::Animation> animation_;
};

// Installs the renderable as the maker of teleport_to_building_maker.
void install_teleport_to_building_maker();

} // namespace orvel::kiln_game::sun_vale
