#include "ash_hollow/screens/building/AHBuildingScreensFactory.h"

#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/building/AHMainBuildingScreenControl.h"
#include "ash_hollow/screens/clothing/ClothingsScrollTreeControl.h"
#include "ash_hollow/screens/shops/FoodsScrollTreeControl.h"
#include "ash_hollow/screens/shops/PerformanceScrollTreeControl.h"
#include "game/gui/common/NameNumbers.h"
#include "orvel/ListText.h"
#include "ash_hollow/screens/building/BuildingGroupScope.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"
#include "webstats/LocationTracker.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

// Rows whose pages come with later shops ("jobs", "performances",
// "skill_courses", "spells", "goods", "super_market", "vehicles", "pets",
// "furnitures", "clothing", "duel") are added with them.
boost::shared_ptr<ScrollTabControl> create_building_tab(sun_vale::Scene* scene, const std::string& kind,
                                                        const std::string& group)
{
    if (kind == "foods") {
        auto tab = boost::make_shared<FoodsScrollTreeControl>(group, dynamic_cast<AHScene*>(scene));
        tab->init_buttons();
        return tab;
    }
    if (kind == "performances") {
        auto tab = boost::make_shared<PerformanceScrollTreeControl>(group, dynamic_cast<AHScene*>(scene));
        tab->init_buttons();
        return tab;
    }
    if (kind == "clothing") {
        auto tab = boost::make_shared<ClothingsScrollTreeControl>(group, dynamic_cast<AHScene*>(scene));
        tab->init_buttons();
        return tab;
    }
    return {};
}

HomeTabMaker& home_tab_maker()
{
    static HomeTabMaker maker;
    return maker;
}

boost::shared_ptr<sun_vale::BaseMainBuildingScreenControl>
AHBuildingScreensFactory::create_tab_screen(const std::string& screen, const std::string& group,
                                            sun_vale::Scene& scene, sun_vale::BuildingSceneObject& building)
{
    const std::string building_name = building.name();
    const bool home = scene.hero && scene.hero->params.home == building_name;
    std::vector<std::string> groups;
    orvel::split_list(groups, group);
    const std::string screen_group = groups.empty() ? std::string() : groups.front();
    BuildingGroupScope scope(screen_group);
    auto made = boost::make_shared<AHMainBuildingScreenControl>(&scene, screen_group);
    orvel::web_location_push(building_name);

    sun_vale::RequirementsHelperSceneObject* helper = scene.requirements_helper.get();
    if (helper && helper->target_building() != building_name)
        helper->clear_target();
    const std::string requirement_tab = helper ? helper->target_screen() : std::string();

    std::vector<std::string> names;
    orvel::split_list(names, screen);
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string kind = names[i];
        strip_trailing_number(kind);
        const std::string tab_group = i < groups.size() ? groups[i]
                                      : groups.empty()  ? std::string()
                                                        : groups.back();
        const boost::shared_ptr<ScrollTabControl> tab = create_building_tab(&scene, kind, tab_group);
        if (!tab)
            continue;
        const bool selected = requirement_tab.empty() ? i == 0 : requirement_tab == names[i];
        made->add_tab(names[i], tab, selected);
    }
    if (home)
        if (const HomeTabMaker& maker = home_tab_maker())
            if (const boost::shared_ptr<ScrollTabControl> tab = maker(&scene))
                made->add_tab("home", tab, false);
    return made;
}

} // namespace orvel::kiln_game::ash_hollow
