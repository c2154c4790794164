#pragma once
// orvel::kiln_game::sun_vale::DialogPageSceneActionDispatcher: the first
// layer's dialog page action dispatcher. A dialog's page actions run through
// the custom action dispatch against the scene that showed the dialog, and
// an answer's conditions node is tested by the condition language in the
// property manager named like the scene. The first layer's scene derives
// from logic::BaseScene and from ActionScene; a scene without the
// ActionScene view runs no actions, and its conditions see no scene.
//
// The dispatcher only observes its scene (a weak reference): the scene owns
// the dialog manager that holds the dispatchers. Once the scene is gone,
// dispatch_actions runs nothing and every conditions node holds.
//
// Stored block: int32 version (0, not checked), then the scene as a shared
// reference, so every reference to the one scene in a saved graph comes
// back as one object. Main thread only.

#include "game/gui/dialogs/DialogPageActionDispatcher.h"

#include <boost/weak_ptr.hpp>

#include <string>

namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::sun_vale {

class DialogPageSceneActionDispatcher : public gui::DialogPageActionDispatcher
{
public:
    // Made by the class factory when a saved dialog is read.
    DialogPageSceneActionDispatcher() = default;
    explicit DialogPageSceneActionDispatcher(const boost::weak_ptr<logic::BaseScene>& scene);

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;

    // Runs the records in list order, each subject to its conditions, delay
    // and else list.
    void dispatch_actions(const ActionList& actions) override;
    // Whether the "conditions" listed at the node `path` hold; a node without
    // the attribute, or no node at all, holds.
    bool check_conditions(const std::string& path) override;

    const boost::weak_ptr<logic::BaseScene>& scene() const { return scene_; }

private:
    boost::weak_ptr<logic::BaseScene> scene_;
};

} // namespace orvel::kiln_game::sun_vale
