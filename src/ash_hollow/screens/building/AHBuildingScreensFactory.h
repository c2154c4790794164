#pragma once
// orvel::kiln_game::ash_hollow::AHBuildingScreensFactory: the second
// layer's maker of building screens (the first layer's is
// sun_vale/screens/SNBuildingScreensFactory). Each visit gets a new
// AHMainBuildingScreenControl named after the first group of the building's
// "screen_group" list, with one scroll tab per name of its "screen_name"
// list whose kind (the name without a trailing number) has a page in the
// tab table, then "home" in the hero's home and "do_work" in the building
// of the hero's job (selected only by a followed requirement). A followed
// requirement's tab is selected, else the first listed name when it made a
// tab; entering a building other than the requirement's drops the followed
// requirement.
// Whatever happens, the resource manager's current group is the building's
// while the screen is built and the previous one afterwards. Holds nothing
// between calls. Main thread only.
#include "sun_vale/screens/BuildingScreensFactory.h"

#include <string>
#include <vector>

namespace orvel::kiln_game::ash_hollow {

class ScrollTabControl;

class AHBuildingScreensFactory : public sun_vale::BuildingScreensFactory
{
public:
    boost::shared_ptr<sun_vale::BaseMainBuildingScreenControl>
    create_tab_screen(const std::string& screen, const std::string& group, sun_vale::Scene& scene,
                      sun_vale::BuildingSceneObject& building) override;
    // The second layer builds its screens through create_tab_screen only.
    boost::shared_ptr<sun_vale::BaseMainBuildingScreenControl>
    create_building_screen(const std::string&, const std::string&, sun_vale::Scene*, bool, int) override
    {
        return {};
    }
};

// The page of a tab kind for the catalogue group, built at once; empty for
// a kind without a page in the table.
boost::shared_ptr<ScrollTabControl> create_building_tab(sun_vale::Scene* scene, const std::string& kind,
                                                        const std::string& group);

} // namespace orvel::kiln_game::ash_hollow
