/*
 * Turns pointer moves and button events into calls on the map object under the pointer. Each event
 * looks the object up afresh through the scene, while weak references remember which one was
 * hovered and which was pressed, so that leave and release reach the right object without keeping
 * it alive. Events already handled by a control, or arriving while a lock is held, call no over,
 * click or release. Cursor requests pass through one filter that drops repeats.
 */
#include "game/logic/InputHandler.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/BaseScene.h"
#include "game/core/Dispatchers.h"
#include "game/logic/GameClassFactories.h"
#include "game/core/LogicActions.h"
#include "game/core/SetCursorAction.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"

namespace orvel::kiln_game::sun_vale {

using orvel::kiln_game::logic::set_cursor_action;

void InputHandler::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(std::int32_t{0});
}

// The version is read only to move the stream past it; no field depends on it.
void InputHandler::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
}

// Null both without a scene and in a scene of another kind, so callers must test the result.
MapInputSource* InputHandler::map() const
{
    return dynamic_cast<MapInputSource*>(scene());
}

bool InputHandler::takes_input(bool handled) const
{
    if (handled || locks_ > 0)
        return false;
    const MapInputSource* source = map();
    return source && source->map_input_enabled();
}

boost::shared_ptr<ClickableMapObject> InputHandler::object_under_pointer() const
{
    const MapInputSource* source = map();
    if (!source)
        return {};
    // Walks from the last entry down, since the topmost object comes last. The test lowers the
    // unsigned index before use: a count of 3 visits 2, 1, 0, and a count of 0 visits nothing.
    for (std::size_t i = source->clickable_count(); i-- > 0;) {
        boost::shared_ptr<ClickableMapObject> object = source->clickable(i);
        if (object && object->is_visible() && object->is_input_enabled() && object->inside(position()))
            return object;
    }
    return {};
}

void InputHandler::on_cursor_moved(bool handled)
{
    if (handled) {
        // A control above took the pointer from the object (a window opened
        // over it): the object's cursor goes with its hover, or the pointer
        // would keep a building's icon over the window.
        if (const boost::shared_ptr<ClickableMapObject> previous = hovered_.lock()) {
            previous->on_leave();
            ask_for_cursor("normal");
        }
        hovered_.reset();
        return;
    }
    // While locked, both hover and cursor stay as they were. The handled case above comes first,
    // so a control taking the pointer still ends the hover.
    if (locks_ > 0)
        return;
    std::string wanted = "normal";
    const MapInputSource* source = map();
    if (source && source->map_input_enabled()) {
        const boost::shared_ptr<ClickableMapObject> object = object_under_pointer();
        if (object)
            wanted = object->cursor();
        // An object destroyed since the last move locks to null and gets no leave call. Leave
        // precedes over, so two objects are not hovered at once.
        const boost::shared_ptr<ClickableMapObject> previous = hovered_.lock();
        if (previous && previous != object)
            previous->on_leave();
        if (object && object != previous)
            object->on_over();
        hovered_ = object;
    }
    ask_for_cursor(wanted);
}

void InputHandler::ask_for_cursor(const std::string& wanted)
{
    // The remembered name starts empty, so the first request always goes out, even for "normal".
    if (wanted == cursor_)
        return;
    orvel::kiln_game::logic::object_dispatcher(*this).dispatch(
        orvel::kiln_game::SetCursorEvent(set_cursor_action, wanted));
    cursor_ = wanted;
}

void InputHandler::on_mouse_down(bool handled)
{
    if (!takes_input(handled))
        return;
    // A release that was handled or locked out returns before clearing this, so an older press may
    // still be remembered; a press on empty ground must not keep it.
    pressed_.reset();
    if (const boost::shared_ptr<ClickableMapObject> object = object_under_pointer()) {
        object->on_click(position());
        pressed_ = object;
    }
}

void InputHandler::on_mouse_up(bool handled)
{
    if (!takes_input(handled))
        return;
    const boost::shared_ptr<ClickableMapObject> object = object_under_pointer();
    // The pressed object gets the release even if the pointer has since left it. Only when none is
    // remembered, or it has been destroyed, does the object under the pointer get it.
    if (const boost::shared_ptr<ClickableMapObject> pressed = pressed_.lock())
        pressed->on_release(position());
    else if (object)
        object->on_release(position());
    pressed_.reset();
}

} // namespace orvel::kiln_game::sun_vale

namespace orvel::kiln_game::sun_vale {

namespace {

// Nothing here refers to this object again; it exists for what its constructor does at program
// start.
const orvel::kiln_game::logic::GameClassRegistration<InputHandler, 2>
    input_handler_class("class orvel::kiln_game::sun_vale::InputHandler");

} // namespace

} // namespace orvel::kiln_game::sun_vale
