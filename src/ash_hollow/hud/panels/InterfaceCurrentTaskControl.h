#pragma once
// The second layer's current-task line: the full text of the first task of
// the tasks object's list that still exists, is active and is not complete
// ("root/tasks/@all_complete" when there is none), over the background
// "background_normal". When that task changes (a pointer comparison) the
// old line gets a check mark ("gui/windows/galka") that fades in
// ("check_time_k" opacity a second), stays "check_time_delay" seconds, and
// then both lines scroll up at "scroll_offset_k" pixels a second, whole
// pixels with the fraction carried, until the new line is at the top; a
// text change of the same task is shown at once. The first change is not
// animated. A press on the text runs on_click while `clickable` is set and
// a task shows. Properties under the widened "root/gui/interface/current_task".
// The owner attaches the panel and calls update every frame. The first
// layer's line (sun_vale/hud/InterfaceCurrentTaskControl.h) is nested in its
// own interface control, so its change animation is mirrored here. Main
// thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>

namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}
namespace orvel::kiln_game::sun_vale {
class BaseTaskSceneObject;
class Scene;
} // namespace orvel::kiln_game::sun_vale

namespace orvel::kiln_game::ash_hollow {

class InterfaceCurrentTaskControl : public orvel::kiln::Control
{
public:
    // `parent` is the owner; it attaches the panel itself.
    InterfaceCurrentTaskControl(orvel::kiln::Control* parent, sun_vale::Scene* scene);
    ~InterfaceCurrentTaskControl() override;

    void on_draw(Kiln::Graphics* graphics) override;
    void update(float seconds);

    // The task shown now; empty for the all-complete text.
    boost::shared_ptr<sun_vale::BaseTaskSceneObject> current_task() const;
    void on_text_pressed();

    boost::function<void()> on_click;
    bool clickable = true;

    // For the owner's tests and tools: the current and the leaving line.
    gui::ButtonWithSpots& button();
    gui::ButtonWithSpots* old_button() const;
    bool check_visible() const;
    float check_alpha() const;
    orvel::math::Point2<int> check_position() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
