#pragma once
// A scene object that receives the pointer and keys reaching the scene area.
// While active (in an active scene of a running game) it is registered with
// the game screen through "attach_input_handler" / "detach_input_handler",
// and the screen calls move_to, mouse_down, mouse_up and key_down on it. The
// flag `handled` tells that a control above the scene area already took the
// event; handlers then only tidy up.

#include "game/core/BaseSceneObject.h"
#include "orvel/Math2D.h"

#include <cstdint>

namespace orvel::kiln_game::logic {

class BaseInputHandler : public BaseSceneObject
{
public:
    ~BaseInputHandler() override = default;

    // Dispatch "attach_input_handler" / "detach_input_handler" carrying this
    // handler on the object's dispatcher.
    void activate() override;
    void deactivate() override;

    // `position` is already updated.
    virtual void on_cursor_moved(bool handled) = 0;
    virtual void on_mouse_down(bool handled) = 0;
    virtual void on_mouse_up(bool handled) = 0;
    virtual void on_key(std::int32_t /*key_code*/) {}

    // The entry points the game screen calls.
    void move_to(const orvel::math::Point2<int>& point, bool handled);
    void mouse_down(bool handled) { on_mouse_down(handled); }
    void mouse_up(bool handled) { on_mouse_up(handled); }
    void key_down(std::int32_t key_code) { on_key(key_code); }

    // The last pointer position in the scene area's coordinates.
    const orvel::math::Point2<int>& position() const { return position_; }

private:
    orvel::math::Point2<int> position_;
};

} // namespace orvel::kiln_game::logic
