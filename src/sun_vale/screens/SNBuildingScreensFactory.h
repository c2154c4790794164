#pragma once
// The first layer's maker of building screens: a panel name ("jobs",
// "news_paper", "home" ...) becomes a MainBuildingScreenControl framing that
// panel under its title. The names are compared exactly (case-sensitive);
// a name outside the table, or a row whose panel class is not part of the
// game yet, makes no screen. Whatever happens, the resource manager's
// current group is the screen group while the screen is built and the
// previous one afterwards. Holds nothing between calls. Main thread only.
#include "sun_vale/screens/BuildingScreensFactory.h"

#include <boost/function.hpp>

#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

class ButtonsBuildingScreenControl;

class SNBuildingScreensFactory : public BuildingScreensFactory
{
public:
    // Makes the panel from the scene and the screen group.
    using PanelMaker =
        boost::function<boost::shared_ptr<ButtonsBuildingScreenControl>(Scene* scene, const std::string& group)>;
    struct Row
    {
        std::string name;
        // Empty while the panel's class is not in the game.
        PanelMaker make;
        // Empty: the screen has no title.
        std::string title_path;
    };

    // The building's "screen_name" and "screen_group" through
    // create_building_screen; the work side is offered where the hero's
    // job is done.
    boost::shared_ptr<BaseMainBuildingScreenControl> create_tab_screen(const std::string& screen,
                                                                       const std::string& group, Scene& scene,
                                                                       BuildingSceneObject& building) override;
    boost::shared_ptr<BaseMainBuildingScreenControl> create_building_screen(const std::string& name,
                                                                            const std::string& group, Scene* scene,
                                                                            bool can_work, int unused) override;

    // The fifteen rows in their order of comparison.
    static const std::vector<Row>& rows();

protected:
    // The row's panel; empty when the row has no maker.
    virtual boost::shared_ptr<ButtonsBuildingScreenControl> make_panel(const Row& row, Scene* scene,
                                                                       const std::string& group);
};

} // namespace orvel::kiln_game::sun_vale
