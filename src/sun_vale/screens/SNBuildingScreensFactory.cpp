/*
 * Builds a building's screen from a panel name by searching a fixed table whose rows pair the name
 * with a small maker function and the path of a title text. The tab entry point first works out
 * whether the hero's job is in the given building, then hands over to the general one. That one
 * makes the resource group current, finds the row, lets its maker build the panel and gives panel,
 * title and work flag to the surrounding frame. Each failure on the way ends in an empty pointer,
 * so a caller has to test the result.
 */
#include "sun_vale/screens/SNBuildingScreensFactory.h"

#include "orvel_kiln_gui/common/GuiApp.h"
#include "resources/GroupResourceManager.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/duel/DuelButtonsControl.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/ButtonsBuildingScreenControl.h"
#include "sun_vale/screens/FoodButtonsControl.h"
#include "sun_vale/screens/GoodsButtonsControl.h"
#include "sun_vale/screens/JobButtonsControl.h"
#include "sun_vale/screens/PerformanceButtonsControl.h"
#include "sun_vale/screens/SkillCoursesButtonsControl.h"
#include "sun_vale/screens/SpellButtonsControl.h"
#include "sun_vale/screens/SuperMarketButtonsControl.h"
#include "sun_vale/screens/HomeScreenControl.h"
#include "sun_vale/screens/MainBuildingScreenControl.h"
#include "sun_vale/screens/NewsPaperScreenControl.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/shops/CharacterModificationsButtonsControl.h"
#include "sun_vale/screens/shops/FurnitureButtonsControl.h"
#include "sun_vale/screens/shops/ClothingButtonsControl.h"
#include "sun_vale/screens/shops/PetButtonsControl.h"
#include "sun_vale/screens/shops/VehicleButtonsControl.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

// The current group for the screen's construction, the previous one after,
// also when a constructor throws.
class FactoryGroupScope
{
public:
    // The manager is looked up once and kept, so the pop goes to the same manager that received
    // the push.
    explicit FactoryGroupScope(const std::string& group) : manager_(orvel::kiln::app_resource_manager())
    {
        // Without a manager nothing is pushed; the destructor makes the same test, so push and pop
        // stay paired.
        if (manager_)
            manager_->push_group(group);
    }
    ~FactoryGroupScope()
    {
        if (manager_)
            manager_->pop_group();
    }
    // A copy would pop the group a second time and remove one that an outer caller still relies
    // on.
    FactoryGroupScope(const FactoryGroupScope&) = delete;
    FactoryGroupScope& operator=(const FactoryGroupScope&) = delete;

private:
    orvel::resources::GroupResourceManager* manager_;
};

// Appends the key to the shared text path: "jobs" gives
// "root/building_screens/shop_buttons/@jobs".
std::string factory_title(const char* key)
{
    return std::string("root/building_screens/shop_buttons/@") + key;
}

} // namespace

// The table is built on the first call and lives until the program ends, so references to its rows
// stay valid. Each maker hides its panel's own constructor signature behind the common (scene,
// group) form.
const std::vector<SNBuildingScreensFactory::Row>& SNBuildingScreensFactory::rows()
{
    // Rows without a maker name panels that are not part of the game yet.
    static const std::vector<Row> table = {
        {"jobs",
         [](Scene* scene, const std::string&) -> boost::shared_ptr<ButtonsBuildingScreenControl> {
             // This panel takes only the scene; the group still counts, because it is the resource
             // manager's current group while the maker runs.
             return boost::make_shared<JobButtonsControl>(scene);
         },
         factory_title("jobs")},
        {"skill_courses",
         [](Scene* scene, const std::string& group) -> boost::shared_ptr<ButtonsBuildingScreenControl> {
             // The argument order differs between panel classes: scene first here, group first for
             // foods, for instance. Check the constructor when adding a row.
             return boost::make_shared<SkillCoursesButtonsControl>(scene, group);
         },
         factory_title("skill_courses")},
        {"spells",
         [](Scene* scene, const std::string&) -> boost::shared_ptr<ButtonsBuildingScreenControl> {
             return boost::make_shared<SpellButtonsControl>(scene);
         },
         factory_title("spells")},
        {"foods",
         [](Scene* scene, const std::string& group) -> boost::shared_ptr<ButtonsBuildingScreenControl> {
             return boost::make_shared<FoodButtonsControl>(group, scene);
         },
         factory_title("foods")},
        {"pets",
         [](Scene* scene, const std::string& building) -> boost::shared_ptr<ButtonsBuildingScreenControl> {
             return boost::make_shared<PetButtonsControl>(building, scene);
         },
         factory_title("pets")},
        {"furnitures",
         [](Scene* scene, const std::string& building) -> boost::shared_ptr<ButtonsBuildingScreenControl> {
             return boost::make_shared<FurnitureButtonsControl>(building, scene);
         },
         factory_title("furnitures")},
        {"goods",
         [](Scene* scene, const std::string& group) -> boost::shared_ptr<ButtonsBuildingScreenControl> {
             return boost::make_shared<GoodsButtonsControl>(group, scene);
         },
         factory_title("goods")},
        {"vehicles",
         [](Scene* scene, const std::string& building) -> boost::shared_ptr<ButtonsBuildingScreenControl> {
             return boost::make_shared<VehicleButtonsControl>(scene, building);
         },
         factory_title("vehicles")},
        {"performances",
         [](Scene* scene, const std::string& group) -> boost::shared_ptr<ButtonsBuildingScreenControl> {
             return boost::make_shared<PerformanceButtonsControl>(group, scene);
         },
         factory_title("performances")},
        {"character_modifications",
         [](Scene* scene, const std::string&) -> boost::shared_ptr<ButtonsBuildingScreenControl> {
             return boost::make_shared<CharacterModificationsButtonsControl>(scene);
         },
         factory_title("character_modifications")},
        {"clothing",
         [](Scene* scene, const std::string& building) -> boost::shared_ptr<ButtonsBuildingScreenControl> {
             return boost::make_shared<ClothingButtonsControl>(building, scene);
         },
         factory_title("clothing")},
        {"super_market",
         [](Scene* scene, const std::string& group) -> boost::shared_ptr<ButtonsBuildingScreenControl> {
             return boost::make_shared<SuperMarketButtonsControl>(group, scene);
         },
         factory_title("super_market")},
        {"news_paper",
         [](Scene* scene, const std::string&) -> boost::shared_ptr<ButtonsBuildingScreenControl> {
             return boost::make_shared<NewsPaperScreenControl>(scene);
         },
         factory_title("news_paper")},
        {"duel",
         [](Scene* scene, const std::string&) -> boost::shared_ptr<ButtonsBuildingScreenControl> {
             // The title key of this row is "stadion", not the row's name, so a text looked up by
             // the row name would be the wrong one.
             return boost::make_shared<DuelButtonsControl>(scene);
         },
         factory_title("stadion")},
        {"home",
         [](Scene* scene, const std::string&) -> boost::shared_ptr<ButtonsBuildingScreenControl> {
             // The empty title path goes with the special case for "home" in
             // create_building_screen, which never looks the path up.
             return boost::make_shared<HomeScreenControl>(scene);
         },
         std::string()},
    };
    return table;
}

// Virtual, so a subclass can supply other panels while the table and the framing stay the same.
// The test is needed because calling an empty boost::function throws.
boost::shared_ptr<ButtonsBuildingScreenControl> SNBuildingScreensFactory::make_panel(const Row& row, Scene* scene,
                                                                                  const std::string& group)
{
    return row.make ? row.make(scene, group) : boost::shared_ptr<ButtonsBuildingScreenControl>();
}

boost::shared_ptr<BaseMainBuildingScreenControl>
SNBuildingScreensFactory::create_tab_screen(const std::string& screen, const std::string& group, Scene& scene,
                                            BuildingSceneObject& building)
{
    // Stays false unless a hero, a job list and the hero's current job are all found and that
    // job's building has this building's name.
    bool can_work = false;
    if (scene.hero && scene.jobs)
        if (const JobsSceneObject::JobPtr job = scene.jobs->find_job(scene.hero->params.job))
            can_work = job->building == building.name();
    // The scene comes in as a reference, so the pointer passed on is never null. The final 0 fills
    // a parameter that create_building_screen ignores.
    return create_building_screen(screen, group, &scene, can_work, 0);
}

boost::shared_ptr<BaseMainBuildingScreenControl>
SNBuildingScreensFactory::create_building_screen(const std::string& name, const std::string& group, Scene* scene,
                                                 bool can_work, int)
{
    // Declared before everything else, so it is destroyed last: frame, panel and title text are
    // all made under the screen's group, and each return restores the previous one.
    FactoryGroupScope scope(group);
    for (const Row& row : rows()) {
        if (row.name != name)
            continue;
        // The frame is constructed before the panel. If the panel then turns out empty, the frame
        // is simply released with its shared pointer.
        auto screen = boost::make_shared<MainBuildingScreenControl>(scene);
        const boost::shared_ptr<ButtonsBuildingScreenControl> panel = make_panel(row, scene, group);
        // The search ends at the first row with the name; a later row with the same name would not
        // be tried.
        if (!panel)
            return {};
        // The home screen gets an empty title without a text lookup, and no work side even when
        // can_work is true.
        const bool home = row.name == "home";
        screen->create(home ? std::wstring() : screen_text(row.title_path), panel, home ? false : can_work);
        return screen;
    }
    // No row has this name; the scope has made no lasting change to the group.
    return {};
}

} // namespace orvel::kiln_game::sun_vale
