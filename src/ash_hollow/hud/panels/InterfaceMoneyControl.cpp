/*
 * Places a money counter on the interface as a control and ties its tooltip to the cursor. Display
 * work (update, pending amounts, blinking) is passed straight to the owned MoneyControl, while
 * event handling here decides when the tooltip appears and goes. The tooltip held by that
 * MoneyControl is the shared state: when it is empty, the next accepted move creates and
 * dispatches it.
 */
#include "ash_hollow/hud/panels/InterfaceMoneyControl.h"

#include "ash_hollow/hud/panels/MoneyControl.h"
#include "game/core/ActionDispatcher.h"
#include "game/gui/renderables/ImageRenderable.h"
#include "game/gui/screens/GameActions.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"

namespace orvel::kiln_game::ash_hollow {

InterfaceMoneyControl::InterfaceMoneyControl(sun_vale::Scene* scene)
    : scene_(scene), money_(std::make_unique<MoneyControl>(scene, *this))
{
}

InterfaceMoneyControl::~InterfaceMoneyControl()
{
    money_->hide_tooltip();
}

MoneyControl& InterfaceMoneyControl::money()
{
    return *money_;
}

void InterfaceMoneyControl::update(float seconds)
{
    money_->update(seconds);
}

void InterfaceMoneyControl::add_pending_amount(float amount, float delay)
{
    money_->add_pending_amount(amount, delay);
}

void InterfaceMoneyControl::start_blink()
{
    money_->start_blink();
}

orvel::kiln::AcceptResult InterfaceMoneyControl::accepts(const orvel::kiln::events::Event& event)
{
    // The type test lets through just the events handle() can use; the cast yields null for the
    // others.
    return orvel::kiln::AcceptResult().set(dynamic_cast<const orvel::kiln::PositionEvent*>(&event) !=
                                           nullptr);
}

orvel::kiln::HandleResult InterfaceMoneyControl::handle(const orvel::kiln::events::Event& event)
{
    // An event something else has already taken counts as the cursor being elsewhere, so the
    // tooltip goes away even if the position is inside.
    if (event.handled() != 0) {
        money_->hide_tooltip();
        return false;
    }
    const auto* move = dynamic_cast<const orvel::kiln::PositionEvent*>(&event);
    if (!move)
        return false;
    // Without a scene there is no dialog to ask about, and the position alone decides.
    const bool dialog = scene_ && scene_->dialogs().has_dialog();
    if (!inside(move->position()) || dialog) {
        money_->hide_tooltip();
        return false;
    }
    // The renderable goes to the game screen once, when it is made; later
    // moves inside the counter keep it as it is.
    if (!money_->tooltip) {
        // Has to run before the dispatch, which passes on the tooltip held by money_.
        money_->show_tooltip();
        if (logic::ActionDispatcher* dispatcher = scene_ ? sun_vale::find_scene_dispatcher(*scene_) : nullptr)
            dispatcher->dispatch(AddRenderableEvent(money_->tooltip, 1, 0));
    }
    return true;
}

} // namespace orvel::kiln_game::ash_hollow
