#pragma once
// The content of the window that lists the buildings whose shop items were
// just enabled: one line per building (its displayed name), oldest first and
// at most "max_rows" of them (a "max_rows" below 1 sets no limit), a close
// button beside the widest line and an activate button that opens a
// collapsed window up again. Every press goes to a callback; the scene
// object that owns the window decides the rest. Design at the path given
// (common manager); "button_start_position", "button_dy" and
// "close_button_offset" follow the property window. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace orvel::kiln_game::logic {
class BaseScene;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}

namespace orvel::kiln_game::ash_hollow {

class ScrollItemsEnabledControl : public orvel::kiln::Control
{
public:
    explicit ScrollItemsEnabledControl(const std::string& design_path);
    ~ScrollItemsEnabledControl() override;

    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // Builds the close and activate buttons; once, before the first showing.
    void init_buttons(const logic::BaseScene* scene);
    // Nothing when the name is listed already.
    void add_item(const std::string& building);
    void remove_item(const std::string& building);
    // Leaves the layout and the size as they were until the next change.
    void clear_items();
    void set_collapsed(bool collapsed);
    void set_activate_enabled(bool enabled);

    void set_on_close_pressed(const boost::function<void()>& callback);
    void set_on_activate_pressed(const boost::function<void()>& callback);
    void set_on_item_pressed(const boost::function<void(std::string)>& callback);

    std::vector<std::string> items() const;
    // The line of the building, or null.
    gui::ButtonWithSpots* item_button(const std::string& building) const;
    gui::ButtonWithSpots& close_button() const;
    gui::ButtonWithSpots& activate_button() const;

    struct Impl;

private:
    Impl* impl_;
};

} // namespace orvel::kiln_game::ash_hollow
