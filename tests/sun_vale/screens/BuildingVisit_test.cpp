// A building of a town opens its real screen through the scene's factory
// after the real loading control waited for its group, and closes it.
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "sun_vale/hud/LoadingControl.h"
#include "sun_vale/screens/MainBuildingScreenControl.h"
#include "sun_vale/screens/NewsPaperScreenControl.h"
#include "sun_vale/screens/SNBuildingScreensFactory.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// Searches from the newest control back, so a control attached later wins over an earlier one of
// the same type. Gives null when there is none; the pointer does not own the control.
template <class T> T* visit_attached(const std::vector<orvel::kiln::Control*>& attached)
{
    for (auto it = attached.rbegin(); it != attached.rend(); ++it)
        if (auto* found = dynamic_cast<T*>(*it))
            return found;
    return nullptr;
}

} // namespace

TEST(BuildingVisit, OpensTheRealScreenAfterLoadingAndClosesIt)
{
    // Made before the town, so the group manager is in place when the building asks for its group
    // and is destroyed after the town.
    sun_vale_test::InstalledGroupManager groups;
    // One resource that has not been loaded keeps the group unfinished until drain() runs, which
    // gives the test a moment to look at the loading stage.
    groups.manager.get_group("gazeta")->add_resource("fake", "paper", "");
    sun_vale_test::HeroTown town("", R"(<gazeta subject_point="point_2" screen_name="news_paper" screen_group="gazeta"/>)");
    sun_vale_test::ScreensDesign design{R"(<root><common><arrive_controllers>
        <common start_speed="100000" delta_speed="0"/><exit_button start_speed="100000" delta_speed="0"/>
    </arrive_controllers></common></root>)",
                                        "<root/>"};
    auto gazeta = boost::make_shared<sv::BuildingSceneObject>("gazeta");
    town.scene->add_object(gazeta);
    // The real makers and factory from the scene's next activation on.
    sv::set_layer_control_makers({});
    town.scene->real_factory = boost::make_shared<sv::SNBuildingScreensFactory>();
    // The scene is taken out and put back to force a new activation; setting the factory alone
    // would leave the current activation as it was.
    town.running.game->remove_object(town.scene.get());
    town.running.game->add_object(town.scene);
    town.update();

    town.custom("visit_building", {{"building_name", "gazeta"}});
    auto* loading = visit_attached<sv::LoadingControl>(town.attached);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->group(), "gazeta");
    // An update while the group is loading must neither finish the control nor attach the screen.
    loading->on_update(0.1f);
    EXPECT_FALSE(loading->is_done()) << "the group still loads";
    EXPECT_EQ(visit_attached<sv::MainBuildingScreenControl>(town.attached), nullptr);

    groups.drain();
    // The control notices the loaded group only in its update, and this same update must also
    // attach the screen.
    loading->on_update(0.1f);
    EXPECT_TRUE(loading->is_done());
    auto* screen = visit_attached<sv::MainBuildingScreenControl>(town.attached);
    ASSERT_NE(screen, nullptr);
    // The scene's description names the screen "news_paper", and the factory turns that name into
    // this type of panel.
    EXPECT_TRUE(boost::dynamic_pointer_cast<sv::NewsPaperScreenControl>(screen->panel()));
    EXPECT_EQ(town.count("building_screen_opening:news_paper|gazeta"), 1u);

    // The limit of 200 steps of 0.05, ten seconds of game time, makes a screen that never opens
    // fail the check below instead of hanging the test.
    for (int i = 0; i < 200 && !screen->is_opened(); ++i) {
        screen->on_update(0.05f);
        town.update(0.05f);
    }
    EXPECT_TRUE(screen->is_opened());
    // The opened action may still be waiting when the screen reports itself open, so the town gets
    // one more frame before the log is counted.
    town.update(0.05f);
    EXPECT_EQ(town.count("building_screen_opened:news_paper|gazeta"), 1u);

    town.custom("close_building_screen");
    EXPECT_TRUE(screen->is_closing());
    // Waits for the closed action in the log, not for the screen's own state, again with a limit:
    // 400 steps make twenty seconds.
    for (int i = 0; i < 400 && town.count("building_screen_closed:news_paper|gazeta") == 0; ++i) {
        screen->on_update(0.05f);
        town.update(0.05f);
    }
    EXPECT_EQ(town.count("building_screen_closed:news_paper|gazeta"), 1u);

    std::vector<std::string> screen_actions;
    // Keeps only the part before the colon, so "building_screen_opening:news_paper|gazeta" becomes
    // "building_screen_opening". The comparison then proves the order of the four stages and that
    // none is sent twice.
    for (const std::string& entry : town.log)
        if (entry.rfind("building_screen_", 0) == 0)
            screen_actions.push_back(entry.substr(0, entry.find(':')));
    EXPECT_EQ(screen_actions, (std::vector<std::string>{"building_screen_opening", "building_screen_opened",
                                                        "building_screen_closing", "building_screen_closed"}));
}
