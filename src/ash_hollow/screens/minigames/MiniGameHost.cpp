/*
 * Owns a mini-game panel and its callback as a pair, created together in start and released
 * together in drop. The panel only sets flags on the callback; update polls them, so the panel is
 * taken down there and not inside a button's own press.
 */
#include "ash_hollow/screens/minigames/MiniGameHost.h"

#include "ash_hollow/screens/minigames/AHMiniGameCallback.h"
#include "ash_hollow/screens/minigames/DefaultMiniGameControl.h"
#include "game/logic/ActionLanguage.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

MiniGameHost::~MiniGameHost()
{
    drop();
}

void MiniGameHost::start(sun_vale::Scene* scene, const std::string& name, orvel::kiln::Control& screen)
{
    if (name.empty())
        return;
    drop();
    control_ = boost::make_shared<DefaultMiniGameControl>(name);
    callback_ = boost::make_shared<AHMiniGameCallback>(scene, name);
    // Runs the panel's on_start, so its size and buttons are set before the screen gets it.
    control_->set_callback(callback_);
    screen.attach(control_.get());
}

void MiniGameHost::update()
{
    if (!control_)
        return;
    if (callback_->is_complete())
        callback_->set_leave(true);
    if (!callback_->is_leave())
        return;
    if (callback_->is_complete() && callback_->scene()) {
        // Scene and path are taken out of the callback now, because drop releases it before the
        // actions are dispatched.
        sun_vale::Scene* scene = callback_->scene();
        const std::string path = callback_->holder_path() + "/on_complete";
        orvel::kiln::KilnPropertyHolder on_complete(path, scene->name());
        const std::string actions = on_complete.value("actions", "");
        if (!actions.empty()) {
            sun_vale::ActionVector list;
            sun_vale::read_action_list(actions, path, scene->name(), list);
            // Dropped first: an action may start the next mini-game.
            drop();
            sun_vale::dispatch_custom_actions(list, scene);
            return;
        }
    }
    drop();
}

void MiniGameHost::drop()
{
    // Detached while still alive, since start gave the screen only a raw pointer.
    if (control_)
        control_->detach();
    control_.reset();
    callback_.reset();
}

} // namespace orvel::kiln_game::ash_hollow
