#include "ash_hollow/screens/jobs/DuelTabControl.h"

#include "ash_hollow/screens/jobs/TabPushButton.h"
#include "game/gui/common/NamedProperties.h"
#include "game/logic/ActionLanguage.h"
#include "orvel/NumberText.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "sun_vale/duel/DuelOpponentsSceneObject.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

DuelTabControl::DuelTabControl(sun_vale::Scene* scene) : scene_(scene)
{
    properties_ = build_tab_push_button(*this, "duel", button_, "Begin Duel", [this] { begin_duel(); });
}

DuelTabControl::~DuelTabControl()
{
    properties_.reset();
}

void DuelTabControl::begin_duel()
{
    if (!scene_)
        return;
    if (scene_->duel_opponents)
        scene_->duel_opponents->open_duel_screen();
    auto close = boost::make_shared<NamedProperties>("close_screen");
    close->set_value("action_delay", orvel::format_float(-1.0f));
    sun_vale::dispatch_custom_actions(sun_vale::ActionVector{close}, scene_);
}

} // namespace orvel::kiln_game::ash_hollow
