#pragma once
// The announcement of buildings with newly enabled shop items: a panel at
// the bottom right of the game area ("root/gui/enable_scroll_items") that
// lists the buildings, slides open on an announcement ("enable_scroll_item"
// with enable "true" names the building whose shop groups hold the group;
// "enable_building" names buildings, unless a dusk or blood dusk is on),
// collapses to a strip after "auto_hide_time" seconds without the cursor on
// it, and slides out when closed or when a visit empties it. Pressing a row
// walks the hero to that building. The panel is built 0.1 s after the
// object is ready; announcements before that become rows at once.
// "make_app_window" and "visit_building" before the panel exists (or after
// a deactivation released it) do nothing.
//
// Stored block ("IO", version 2; a newer one throws IOVersionException):
// the version, the listed buildings (a count bounded by the bytes left,
// then the names), the dusk flag (from 1) and the blood dusk flag (from 2).
// Main thread only.
#include "sun_vale/scene/SceneObject.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvel::kiln {
class Tooltip;
}
namespace orvel::kiln_game::sun_vale {
class MoveControlsController;
}

namespace orvel::kiln_game::ash_hollow {

class ScrollItemsEnabledControl;

class ScrollItemsSceneObject : public sun_vale::SceneObject
{
public:
    static constexpr std::int32_t io_version = 2;
    struct Impl;

    ScrollItemsSceneObject();
    ScrollItemsSceneObject(const ScrollItemsSceneObject& other);
    ScrollItemsSceneObject& operator=(const ScrollItemsSceneObject&) = delete;
    ~ScrollItemsSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;
    void on_ready() override;

    // Adds the building's row and opens the panel at the next update.
    void add_building(const std::string& name);

    // Null before the panel is built (the list: after a deactivation).
    const boost::shared_ptr<ScrollItemsEnabledControl>& list_control() const;
    const boost::shared_ptr<orvel::kiln::Tooltip>& frame() const;
    const boost::shared_ptr<sun_vale::MoveControlsController>& mover() const;
    // The rows the panel lists, or the names read from a save while the
    // panel does not exist yet.
    std::vector<std::string> buildings() const;
    bool dusk() const;
    bool blood_dusk() const;

protected:
    // Whether a tutorial step is running; an announcement then shows the
    // collapsed strip only. The second layer's tutorial answers it.
    virtual bool tutorial_busy() const;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
