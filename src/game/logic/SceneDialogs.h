#pragma once
// How the first layer's scene queues a dialog ("show_dialog",
// "show_opponent_dialog"): on its dialog manager, with a page action
// dispatcher and dialog resources of its own that observe the scene and its
// resources object weakly, the description at "root/scenes/<scene>/dialogs/
// <name>" and the scene's name as property manager id. Main thread only.

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game::gui {
class DialogManager;
}

namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::sun_vale {

std::string scene_dialog_path(const std::string& scene_name, const std::string& dialog_name);

void push_scene_dialog(gui::DialogManager& manager, const boost::shared_ptr<logic::BaseScene>& scene,
                       const std::string& dialog_name);

} // namespace orvel::kiln_game::sun_vale
