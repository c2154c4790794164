/*
 * Makes an area of the screen act as a way out of a building: moving over it changes the cursor
 * and pressing it runs a callback. accepts lets cursor events through and handle sorts them into
 * moves and presses. The two branches share the pressed flag, which a press sets and a move
 * outside the area clears.
 */
#include "ash_hollow/hud/panels/InterfaceExitZoneControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/LogicActions.h"
#include "game/core/SetCursorAction.h"
#include "kiln/app/KilnAppBase.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"

namespace orvel::kiln_game::ash_hollow {

struct InterfaceExitZoneControl::Impl
{
    Impl(InterfaceExitZoneControl* zone, sun_vale::Scene* town, const std::string& node)
        : scene(town), holder(zone, node, "common_property_manager_id")
    {
    }

    // Does nothing without a scene or a dispatcher.
    void set_cursor(const char* name) const
    {
        if (logic::ActionDispatcher* dispatcher = scene ? sun_vale::find_scene_dispatcher(*scene) : nullptr)
            dispatcher->dispatch(SetCursorEvent(logic::set_cursor_action, name));
    }

    sun_vale::Scene* scene;
    boost::function<void()> on_press;
    // While set, the plain cursor is kept over the zone, until the pointer has left and come back.
    bool pressed = false;
    orvel::kiln::PropertyControlHolder holder;
};

InterfaceExitZoneControl::InterfaceExitZoneControl(sun_vale::Scene* scene, const std::string& node)
    : impl_(std::make_unique<Impl>(this, scene, node))
{
}

InterfaceExitZoneControl::~InterfaceExitZoneControl() = default;

void InterfaceExitZoneControl::set_callback(const boost::function<void()>& callback)
{
    impl_->on_press = callback;
}

bool InterfaceExitZoneControl::pressed() const
{
    return impl_->pressed;
}

orvel::kiln::AcceptResult InterfaceExitZoneControl::accepts(const orvel::kiln::events::Event& event)
{
    return orvel::kiln::AcceptResult().set(dynamic_cast<const orvel::kiln::CursorEvent*>(&event) != nullptr);
}

orvel::kiln::HandleResult InterfaceExitZoneControl::handle(const orvel::kiln::events::Event& event)
{
    // An event that something else has handled changes neither the cursor nor the flag.
    if (event.handled() != 0)
        return false;
    Impl& d = *impl_;
    if (const auto* move = dynamic_cast<const orvel::kiln::PositionEvent*>(&event)) {
        // Outside a building moves are left alone, so the zone does not override the cursor there.
        if (!d.scene || d.scene->current_building.empty())
            return false;
        const bool over = inside(move->position());
        const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
        if (over && !d.pressed && app && app->mCustomCursors)
            d.set_cursor("normal_back");
        else
            d.set_cursor("normal");
        if (!over)
            d.pressed = false;
        // A move over the zone is consumed; one outside it is passed on, though the cursor was
        // already set to normal.
        return over;
    }
    if (const auto* press = dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        if (!inside(press->position()))
            return false;
        if (d.on_press) {
            d.set_cursor("normal");
            d.on_press();
            // Written after the callback returns, so the callback must leave this control alive.
            // Without a callback the press is still consumed but the flag does not change.
            d.pressed = true;
        }
        return true;
    }
    return false;
}

} // namespace orvel::kiln_game::ash_hollow
