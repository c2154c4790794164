/*
 * Holds everything the tasks screen keeps between calls, so that the window code and the task line
 * code work on the same state through impl_. Property holders write layout values, the containers
 * take the child controls by plain pointer, and the shared and unique pointers here own what is
 * shown. The screen is built against a scene it only points to, so the scene has to outlive it.
 */
#pragma once
// The tasks screen's state, shared by its window and its task lines. The
// members go in reverse order: the children before the containers and the
// holders that write to them.
#include "ash_hollow/screens/tasks/AHTasksScreenControl.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/SpotsPanel.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/FakeDrawingControl.h"
#include "orvel_kiln_gui/widgets/ImageSpot.h"
#include "properties/KilnPropertyHolder.h"

#include <memory>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class TextSpotProp;
}
namespace orvel::kiln_game::sun_vale {
class StatsControl;
class StatsHeroImageControl;
class StatsInfoControl;
class StatsPetsControl;
class StatsVehicleControl;
} // namespace orvel::kiln_game::sun_vale

namespace orvel::kiln_game::ash_hollow {

class QuestResultControl;

inline const std::string tasks_manager = "common_property_manager_id";

struct AHTasksScreenControl::Impl
{
    Impl(AHTasksScreenControl& owner, sun_vale::Scene& town);
    // Needs a definition where QuestResultControl, TaskHelper, TextSpotProp and the statistics
    // controls are complete types, because the unique_ptr members destroy them and this header
    // only declares them.
    ~Impl();

    sun_vale::Scene* scene;
    std::string path;
    orvel::kiln::Control stats_panel;
    orvel::kiln::Control tasks_container;
    orvel::kiln::PropertyControlHolder holder;
    orvel::kiln::PropertyControlHolder stats_holder;
    orvel::kiln::PropertyControlHolder tasks_holder;
    orvel::kiln::KilnPropertyHolder no_quest_holder;
    boost::shared_ptr<Kiln::Image> window;
    boost::shared_ptr<Kiln::Image> title_frame;
    orvel::math::Point2<int> title_back_position{0, 0};
    gui::SpotsPanel title_panel;
    std::wstring title;
    gui::ButtonWithSpots exit;
    orvel::kiln::FakeDrawingControl drawing;
    // These shared pointers keep the buttons alive while tasks_container knows them by plain
    // address. C++ destroys members from last to first, so the lines go before the container;
    // moving this above tasks_container would turn that round.
    std::vector<Line> lines;
    boost::shared_ptr<gui::ButtonWithSpots> tasks_tab;
    boost::shared_ptr<gui::ButtonWithSpots> stat_tab;
    std::unique_ptr<QuestResultControl> quest_result;
    std::unique_ptr<orvel::kiln::TextSpotProp> no_quest_text;
    std::unique_ptr<orvel::kiln::TextSpotProp> progress_text;
    std::unique_ptr<orvel::kiln::TextSpotProp> failed_text;
    orvel::kiln::ImageSpot no_quest_image;
    boost::shared_ptr<sun_vale::StatsInfoControl> stats_info;
    std::unique_ptr<sun_vale::StatsControl> stats;
    std::unique_ptr<sun_vale::StatsHeroImageControl> hero_image;
    std::unique_ptr<sun_vale::StatsVehicleControl> vehicle;
    std::unique_ptr<sun_vale::StatsPetsControl> pets;
    std::unique_ptr<TaskHelper> helper;
};

} // namespace orvel::kiln_game::ash_hollow
