#pragma once
// orvel::kiln_game::ash_hollow::AHMiniGameCallback: the callback of a
// mini-game started in a scene: the complete and leave flags the building
// screen polls, the mini-game's resources (fonts of the game session, the
// scene's resources below "mini_games/<name>") and its property holder at
// "root/scenes/<scene>/mini_games/<name>" in the scene's property file. It
// handles no input itself. Main thread only.
#include "ash_hollow/screens/minigames/BaseMiniGameCallback.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

class AHMiniGameCallback : public BaseMiniGameCallback
{
public:
    AHMiniGameCallback(sun_vale::Scene* scene, const std::string& name);
    ~AHMiniGameCallback() override;

    void set_complete(bool complete) override { complete_ = complete; }
    void set_leave(bool leave) override { leave_ = leave; }
    // Kept for mini-games that ask; the placeholder has no use for them.
    void set_available(bool) override {}
    void set_design_mode(bool) override {}
    const boost::shared_ptr<BaseMiniGameResources>& resources() const override { return resources_; }
    orvel::kiln::KilnPropertyHolder* property_holder() override { return property_holder_.get(); }
    std::string name() const override { return name_; }
    bool is_complete() const override { return complete_; }
    bool is_leave() const override { return leave_; }
    bool is_available() const override { return true; }
    // "debug/@design_mode" at the moment of the call.
    bool is_design_mode() const override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;

    // "root/scenes/<scene>/mini_games/<name>".
    const std::string& holder_path() const { return holder_path_; }
    sun_vale::Scene* scene() const { return scene_; }

private:
    sun_vale::Scene* scene_ = nullptr;
    std::string name_;
    bool complete_ = false;
    bool leave_ = false;
    boost::shared_ptr<BaseMiniGameResources> resources_;
    std::string holder_path_;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> property_holder_;
};

} // namespace orvel::kiln_game::ash_hollow
