#pragma once
// orvel::kiln_game::sun_vale::DialogResources: the first layer's dialog
// resources. Scene lookups go to the scene's resources object (pictures and
// 3D animations; a scene holds no fonts), common ones to the game-wide
// resources of the session that runs the scene, reached through that same
// object. The dialog never keeps the scene's resources alive: once the
// resources object is gone every lookup, common ones included, is empty.
// Nothing is released on request; resources stay with their owners.
//
// Stored block: int32 version (0, not examined), then the resources object
// as a shared reference, so all dialogs and scene objects that refer to one
// resources object share it again after loading. Main thread only.

#include "game/gui/dialogs/DialogResources.h"

#include <boost/weak_ptr.hpp>

namespace orvel::kiln_game {
class GameResources;
}

namespace orvel::kiln_game::sun_vale {

class SceneResourcesObject;

class DialogResources : public gui::DialogResources
{
public:
    // Made by the class factory when a saved dialog is read.
    DialogResources() = default;
    explicit DialogResources(const boost::weak_ptr<SceneResourcesObject>& scene_resources);

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;

    void image(boost::shared_ptr<Kiln::Image>& image, const std::string& name, bool common) override;
    void animation(boost::shared_ptr<orvel::kiln::a3d::Animation>& animation, const std::string& name,
                   bool common) override;
    void font(boost::shared_ptr<Kiln::Font>& font, const std::string& name, bool common) override;
    void release_resource(const std::string& name, bool common) override;

    const boost::weak_ptr<SceneResourcesObject>& scene_resources() const { return scene_resources_; }

private:
    boost::shared_ptr<GameResources> common_resources() const;

    boost::weak_ptr<SceneResourcesObject> scene_resources_;
};

} // namespace orvel::kiln_game::sun_vale
