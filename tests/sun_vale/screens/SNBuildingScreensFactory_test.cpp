// The first layer's building screens factory: its table, titles, flags and
// resource groups.
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "sun_vale/screens/MainBuildingScreenControl.h"
#include "sun_vale/screens/NewsPaperScreenControl.h"
#include "sun_vale/screens/SNBuildingScreensFactory.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// Checks how the building screens factory turns a row name into a screen with a title, a work flag
// and a panel, and which resource group is current meanwhile. ProbingFactory replaces the panel
// step with one that loads a named probe, so the group's descriptor count tells where the loading
// went. FactoryTown makes "town" the current group, and loads done after a call show whether it
// was restored. The last test uses the real factory, without the probe.
const char* const factory_texts = R"(<root><building_screens><shop_buttons
    jobs="Jobs" news_paper="News" stadion="Stadium" duel="Duel" home="Home"/></building_screens></root>)";

// Makes a recording panel for every row, loading a probe resource while
// it does, so the test sees which group was current.
class ProbingFactory : public sv::SNBuildingScreensFactory
{
public:
    explicit ProbingFactory(orvel::resources::GroupResourceManager& groups) : manager(&groups) {}

protected:
    boost::shared_ptr<sv::ButtonsBuildingScreenControl> make_panel(const Row& row, sv::Scene*,
                                                                   const std::string&) override
    {
        // The row name makes each probe a separate resource, so every row built adds one
        // descriptor to the group.
        manager->load("fake", "probe_" + row.name, "");
        return boost::make_shared<sun_vale_test::RecordingPanel>(row.name);
    }

private:
    // Not owned: the manager must outlive the factory, which is why the tests declare FactoryTown
    // first.
    orvel::resources::GroupResourceManager* manager;
};

struct FactoryTown
{
    // Runs after the members are built, so the counts for "town" start after the town and the
    // design have been set up.
    FactoryTown() { groups.manager.push_group("town"); }
    std::size_t in_group(const std::string& name) { return groups.manager.get_group(name)->descriptor_count(); }

    sun_vale_test::InstalledGroupManager groups;
    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design{"<root/>", factory_texts};
};

} // namespace

TEST(BuildingScreensFactoryTable, HasTheFifteenRowsInOrder)
{
    const char* const names[] = {"jobs",  "skill_courses", "spells", "foods", "pets",
                                 "furnitures", "goods", "vehicles", "performances", "character_modifications",
                                 "clothing", "super_market", "news_paper", "duel", "home"};
    const auto& rows = sv::SNBuildingScreensFactory::rows();
    ASSERT_EQ(rows.size(), 15u);
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].name, names[i]) << i;
    // The duel row borrows the stadium's title, so its path doesn't match its name.
    EXPECT_EQ(rows[13].title_path, "root/building_screens/shop_buttons/@stadion");
    // An empty path means no title, even though the texts above hold one for home.
    EXPECT_EQ(rows[14].title_path, "");
}

TEST(BuildingScreensFactoryTable, NamesOutsideTheTableMakeNothingAndKeepTheGroup)
{
    FactoryTown place;
    ProbingFactory factory(place.groups.manager);
    // Near misses in case, length and trailing space, plus the empty name: only an exact match
    // finds a row.
    for (const char* name : {"Jobs", "job", "", "News_paper", "home "}) {
        EXPECT_FALSE(factory.create_building_screen(name, "mill", place.town.scene.get(), true, 0)) << name;
        place.groups.manager.load("fake", std::string("after_") + name, "");
    }
    // One load after each of the five failed calls, all landing in "town".
    EXPECT_EQ(place.in_group("town"), 5u) << "the current group is restored";
    EXPECT_EQ(place.in_group("mill"), 0u);
}

TEST(BuildingScreensFactoryTable, PanelsAreBuiltInTheScreenGroupWithTheirTitleAndFlag)
{
    FactoryTown place;
    ProbingFactory factory(place.groups.manager);
    struct Case
    {
        const char* name;
        bool asked;
        const wchar_t* title;
        bool can_work;
    };
    // The asked flag passes through for the first three rows, but home comes out false although
    // true was asked.
    const Case cases[] = {
        {"jobs", true, L"Jobs", true},
        {"news_paper", false, L"News", false},
        {"duel", true, L"Stadium", true},
        {"home", true, L"", false},
    };
    std::size_t probes = 0;
    for (const Case& c : cases) {
        const auto made = factory.create_building_screen(c.name, "screen_group", place.town.scene.get(), c.asked, 7);
        const auto screen = boost::dynamic_pointer_cast<sv::MainBuildingScreenControl>(made);
        ASSERT_TRUE(screen) << c.name;
        EXPECT_EQ(screen->title(), c.title) << c.name;
        EXPECT_EQ(screen->can_work(), c.can_work) << c.name;
        ASSERT_TRUE(screen->panel()) << c.name;
        EXPECT_EQ(screen->panel()->building_name(), c.name);
        // All four screens share one group, so its count grows by one per case, from 1 to 4.
        EXPECT_EQ(place.in_group("screen_group"), ++probes) << c.name;
    }
    place.groups.manager.load("fake", "after", "");
    EXPECT_EQ(place.in_group("town"), 1u);
}

TEST(BuildingScreensFactoryTable, TheRealTableBuildsTheNewspaperAndNothingForUnknownNames)
{
    FactoryTown place;
    sv::SNBuildingScreensFactory factory;
    const auto news = boost::dynamic_pointer_cast<sv::MainBuildingScreenControl>(
        factory.create_building_screen("news_paper", "gazeta", place.town.scene.get(), false, 0));
    ASSERT_TRUE(news);
    // The row name picks the panel's class; "gazeta" is only the building's name.
    EXPECT_TRUE(boost::dynamic_pointer_cast<sv::NewsPaperScreenControl>(news->panel()));
    EXPECT_EQ(news->title(), L"News");
    EXPECT_FALSE(factory.create_building_screen("no_such_panel", "atelie", place.town.scene.get(), false, 0));
}
