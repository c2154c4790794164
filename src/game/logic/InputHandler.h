#pragma once
// The first layer's map input handler, which its scene creates and keeps in
// itself: it tracks the clickable object under the pointer (the topmost
// visible, input-enabled one whose shape holds the point), calls its over,
// leave, click and release operations, and asks for the cursor that object
// wants ("normal" over nothing, and when a control above takes the pointer
// from the object). Mini-game and spell handlers lock it while
// they are active.
//
// "Topmost" is by drawing depth, the scene's deep levels (of equal levels
// the one added later), not by the order in which objects were added: the
// player points at what is drawn on top, and an object added later but drawn
// beneath another must not take the click of the one the player sees.
// Its scene must be a MapInputSource; in any other scene it sees no objects
// and keeps the map's input off. Its stored block is only the version word;
// its fields are not saved.

#include "game/core/BaseInputHandler.h"
#include "game/logic/MapInput.h"

#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <string>

namespace orvel::kiln_game::sun_vale {

class InputHandler : public orvel::kiln_game::logic::BaseInputHandler
{
public:
    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;

    void on_cursor_moved(bool handled) override;
    void on_mouse_down(bool handled) override;
    void on_mouse_up(bool handled) override;

    // Other handlers add one while they are active; while the count is above
    // 0 moves, presses and releases are ignored.
    void lock() { ++locks_; }
    void unlock() { --locks_; }
    std::int32_t locks() const { return locks_; }
    const std::string& cursor() const { return cursor_; }
    boost::shared_ptr<ClickableMapObject> hovered() const { return hovered_.lock(); }

private:
    MapInputSource* map() const;
    bool takes_input(bool handled) const;
    // Dispatches "set_cursor" when the name differs from the last one asked.
    void ask_for_cursor(const std::string& wanted);
    // The topmost live, visible, input-enabled object whose shape holds the
    // position.
    boost::shared_ptr<ClickableMapObject> object_under_pointer() const;

    boost::weak_ptr<ClickableMapObject> hovered_;
    boost::weak_ptr<ClickableMapObject> pressed_;
    std::int32_t locks_ = 0;
    std::string cursor_;
};

} // namespace orvel::kiln_game::sun_vale
