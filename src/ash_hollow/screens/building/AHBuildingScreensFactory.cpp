/*
 * Turns a building's lists of tab names and catalogue groups into a finished screen.
 * create_tab_screen works out how the hero relates to the building, opens the resource scope,
 * makes the screen and then asks create_building_tab for one page per listed name. The scope has
 * to be open before the screen and its pages are made, and a requirement aimed at another building
 * has to be cleared before the selected tab is chosen. The home and work tabs do not come from the
 * table and are added last.
 */
#include "ash_hollow/screens/building/AHBuildingScreensFactory.h"

#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/building/AHMainBuildingScreenControl.h"
#include "ash_hollow/screens/jobs/DoWorkTabControl.h"
#include "ash_hollow/screens/jobs/DuelTabControl.h"
#include "ash_hollow/screens/jobs/HomeTabControl.h"
#include "ash_hollow/screens/jobs/JobsScrollTreeControl.h"
#include "ash_hollow/screens/schools/SkillCoursesScrollTreeControl.h"
#include "ash_hollow/screens/schools/SpellsScrollTreeControl.h"
#include "ash_hollow/screens/shops/FoodsScrollTreeControl.h"
#include "ash_hollow/screens/shops/FurnituresScrollTreeControl.h"
#include "ash_hollow/screens/shops/ItemsScrollTreeControl.h"
#include "ash_hollow/screens/shops/PetsScrollTreeControl.h"
#include "ash_hollow/screens/shops/SuperMarketScrollTreeControl.h"
#include "ash_hollow/screens/shops/VehiclesScrollTreeControl.h"
#include "ash_hollow/screens/clothing/ClothingsScrollTreeControl.h"
#include "ash_hollow/screens/shops/PerformanceScrollTreeControl.h"
#include "game/gui/common/NameNumbers.h"
#include "orvel/ListText.h"
#include "ash_hollow/screens/building/BuildingGroupScope.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"
#include "webstats/LocationTracker.h"

#include <boost/make_shared.hpp>

#include <utility>

namespace orvel::kiln_game::ash_hollow {

namespace {

// Every scroll-tree page is built at once, so that a tab shows its items
// the moment it is selected.
template <class Tree, class... Args>
boost::shared_ptr<ScrollTabControl> built_tree(Args&&... args)
{
    auto tree = boost::make_shared<Tree>(std::forward<Args>(args)...);
    tree->init_buttons();
    return tree;
}

} // namespace

// The kinds are compared in a fixed order; an unknown kind gives no tab.
boost::shared_ptr<ScrollTabControl> create_building_tab(sun_vale::Scene* scene, const std::string& kind,
                                                        const std::string& group)
{
    // The cast gives null when the scene is null or of another type, and the pages receive that
    // null as it is. Only the duel page takes the plain scene.
    AHScene* const ah = dynamic_cast<AHScene*>(scene);
    if (kind == "jobs")
        return built_tree<JobsScrollTreeControl>(ah);
    if (kind == "foods")
        return built_tree<FoodsScrollTreeControl>(group, ah);
    if (kind == "performances")
        return built_tree<PerformanceScrollTreeControl>(group, ah);
    if (kind == "skill_courses")
        return built_tree<SkillCoursesScrollTreeControl>(group, ah);
    if (kind == "spells")
        return built_tree<SpellsScrollTreeControl>(ah);
    if (kind == "goods")
        return built_tree<ItemsScrollTreeControl>(group, ah);
    if (kind == "super_market")
        return built_tree<SuperMarketScrollTreeControl>(group, ah);
    if (kind == "vehicles")
        return built_tree<VehiclesScrollTreeControl>(group, ah);
    if (kind == "pets")
        return built_tree<PetsScrollTreeControl>(group, ah);
    if (kind == "furnitures")
        return built_tree<FurnituresScrollTreeControl>(group, ah);
    if (kind == "clothing")
        return built_tree<ClothingsScrollTreeControl>(group, ah);
    // The duel page does not go through built_tree, so init_buttons is not called for it here.
    if (kind == "duel")
        return boost::make_shared<DuelTabControl>(scene);
    return {};
}

boost::shared_ptr<sun_vale::BaseMainBuildingScreenControl>
AHBuildingScreensFactory::create_tab_screen(const std::string& screen, const std::string& group,
                                            sun_vale::Scene& scene, sun_vale::BuildingSceneObject& building)
{
    const std::string building_name = building.name();
    const bool home = scene.hero && scene.hero->params.home == building_name;
    // Without a hero or a jobs catalogue the job is null, and works_here below is then false.
    const sun_vale::JobsSceneObject::JobPtr job =
        scene.hero && scene.jobs ? scene.jobs->find_job(scene.hero->params.job) : nullptr;
    const bool works_here = job && job->building == building_name;
    std::vector<std::string> groups;
    orvel::split_list(groups, group);
    // The first group names both the screen and the resource scope; an empty list gives an empty
    // name.
    const std::string screen_group = groups.empty() ? std::string() : groups.front();
    // The scope lives until the function returns, so it covers the screen's constructor and every
    // page made in the loop.
    BuildingGroupScope scope(screen_group);
    auto made = boost::make_shared<AHMainBuildingScreenControl>(&scene, screen_group);
    orvel::web_location_push(building_name);

    sun_vale::RequirementsHelperSceneObject* helper = scene.requirements_helper.get();
    // This check comes before target_screen() is read, so the tab choice below sees the helper as
    // it is after clearing.
    if (helper && helper->target_building() != building_name)
        helper->clear_target();
    const std::string requirement_tab = helper ? helper->target_screen() : std::string();

    std::vector<std::string> names;
    orvel::split_list(names, screen);
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string kind = names[i];
        // Only the kind loses its number; the tab keeps the full name. "foods1" and "foods2"
        // therefore give two separate tabs of the kind "foods".
        strip_trailing_number(kind);
        // Groups pair with names by position and the last group serves the names left over: three
        // names with groups "a" and "b" get a, b and b.
        const std::string tab_group = i < groups.size() ? groups[i]
                                      : groups.empty()  ? std::string()
                                                        : groups.back();
        const boost::shared_ptr<ScrollTabControl> tab = create_building_tab(&scene, kind, tab_group);
        // A kind without a page is skipped, but i still advances, so later names keep their own
        // groups.
        if (!tab)
            continue;
        // The test is on the position in the list, not on the first tab made: when the first name
        // has no page, no tab is selected here. A requirement has to match the full name, number
        // included.
        const bool selected = requirement_tab.empty() ? i == 0 : requirement_tab == names[i];
        made->add_tab(names[i], tab, selected);
    }
    // The home tab is added unselected; the screen's reveal_ picks it when no other tab is
    // current.
    if (home)
        made->add_tab("home", boost::make_shared<HomeTabControl>(&scene), false);
    if (works_here)
        made->add_tab("do_work", boost::make_shared<DoWorkTabControl>(&scene), requirement_tab == "do_work");
    return made;
}

} // namespace orvel::kiln_game::ash_hollow
