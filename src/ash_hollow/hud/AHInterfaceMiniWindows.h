#pragma once
// The second layer HUD's tasks mini window and hero portrait. The tasks
// window is the first layer's (sun_vale/hud/InterfaceMiniWindows.h) with
// its own list: only the active, listed tasks that have a map marker, a
// complete one struck through with "gui/windows/task_mini_complete_crossing"
// scaled to its text's width; no lines draw no background. The portrait is
// made by the HUD but not attached (no layout shows it). Main thread only.
#include "ash_hollow/hud/AHInterfaceControl.h"
#include "sun_vale/hud/InterfaceMiniWindows.h"

namespace orvel::kiln_game::ash_hollow {

class TasksMiniWindowControl : public sun_vale::TasksMiniWindowControl
{
public:
    TasksMiniWindowControl(sun_vale::Scene* scene, const std::string& path);
    ~TasksMiniWindowControl() override;

    // Fills the lines from the scene's task list, stacked so that the block
    // ends at the window's bottom edge unless it is taller than the window.
    void rebuild();
};

class AHInterfaceControl::SubjectImageControl : public orvel::kiln::Control
{
public:
    explicit SubjectImageControl(AHInterfaceControl* owner);
    ~SubjectImageControl() override;
    void on_draw(Kiln::Graphics* graphics) override;

    AHInterfaceControl* interface;
    orvel::math::Point2<int> subject_image_pos{0, 0};
};

} // namespace orvel::kiln_game::ash_hollow
