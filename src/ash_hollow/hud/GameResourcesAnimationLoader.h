#pragma once
// The 3D animations of the animation buttons (the HUD's and the
// hidden-object panel's hint buttons), by name from the session's game
// resources; without resources every name gives none. Main thread only.
#include "game/gui/resources/GameResources.h"
#include "orvel_kiln_gui/skin/Animation3dLoader.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game::ash_hollow {

class GameResourcesAnimationLoader : public orvel::kiln::Animation3dLoader
{
public:
    explicit GameResourcesAnimationLoader(const boost::shared_ptr<GameResources>& resources)
        : resources_(resources)
    {
    }
    boost::shared_ptr<orvel::kiln::a3d::Animation> load(const std::string& name) override
    {
        boost::shared_ptr<orvel::kiln::a3d::Animation> animation;
        if (resources_)
            resources_->get_animation(animation, name);
        return animation;
    }

private:
    boost::shared_ptr<GameResources> resources_;
};

} // namespace orvel::kiln_game::ash_hollow
