// The second layer's screens made from its packed archives alone, in both
// window modes (1024 x 768 and the wide 1280 x 768, whose designs carry
// "_wide"): the town built by the second layer's builder, every building's
// screen made by the layer's factory with each of its tabs chosen in turn,
// and the HUD, updated and drawn. None of them asks the skin files for a
// design they lack: the property holders log each such path on the
// "design" channel before they make the node empty.

#include "sun_vale_content/ContentScreensFixture.h"

#include "ash_hollow/app/AshHollowHooks.h"
#include "ash_hollow/scene/AHGame.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/building/AHBuildingScreensFactory.h"
#include "ash_hollow/screens/building/AHMainBuildingScreenControl.h"
#include "ash_hollow/screens/shops/ScrollControl.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel/LogCapture.h"
#include "sun_vale/hero/BuildingSceneObject.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace {

namespace fs = std::filesystem;
namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;

// The paths the "design" channel named.
std::set<std::string> logged_designs(const std::string& log)
{
    static const std::regex line(R"(missing design: (\S+))");
    std::set<std::string> paths;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        paths.insert((*it)[1].str());
    return paths;
}

class AshHollowContentScreensTest : public sun_vale_test::ContentScreensFixture<::testing::TestWithParam<int>>
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(sun_vale_test::pack_content(packages(), "ash_hollow"), ""); }
    static void TearDownTestSuite() { fs::remove_all(packages()); }
    static fs::path packages() { return content_packages("ash_hollow_content_screens"); }

    void SetUp() override
    {
        sun_vale_test::ContentScreensLayer layer;
        layer.install_hooks = &ah::install_game_layer_hooks;
        layer.make_game = [] { return boost::make_shared<ah::AHGame>(); };
        layer.build_scene = [] {
            boost::shared_ptr<orvel::kiln_game::logic::BaseScene> made;
            ah::AHGame::create_scene_builder()->build_scene(made, "main", &ah::AHGame::create_scene);
            return made;
        };
        // The window mode of the case: 4:3, or the wide window whose
        // designs carry "_wide".
        set_up_screens(packages(), layer, GetParam());
    }
    void TearDown() override { tear_down_screens(); }

    // A second of frames as the application runs them, then a draw.
    void run()
    {
        Kiln::WidgetManager* widgets = widget_manager();
        for (int i = 0; i < 100; ++i) {
            town_->update(0.01f);
            system_->calculate();
            widgets->UpdateFrame();
        }
        Kiln::MemoryImage canvas;
        canvas.Create(GetParam(), 768);
        Kiln::Graphics graphics(&canvas);
        shown_->control().draw_to(&graphics, 0, 0);
    }

    ah::AHScene& scene() { return *dynamic_cast<ah::AHScene*>(town_->scene.get()); }
};

TEST_P(AshHollowContentScreensTest, EveryBuildingScreenAndTabFindsItsDesigns)
{
    ASSERT_TRUE(town_ && town_->scene);
    ASSERT_NE(dynamic_cast<ah::AHScene*>(town_->scene.get()), nullptr);
    ah::AHBuildingScreensFactory factory;
    std::set<std::string> missing;
    std::size_t screens = 0;
    std::size_t tabs = 0;
    for (const auto& [name, weak] : scene().buildings) {
        const boost::shared_ptr<sv::BuildingSceneObject> building = weak.lock();
        if (!building || building->screen_name.empty())
            continue;
        SCOPED_TRACE(name);
        const orvel::LogCapture designs("design");
        scene().current_building = name;
        const auto screen = boost::dynamic_pointer_cast<ah::AHMainBuildingScreenControl>(
            factory.create_tab_screen(building->screen_name, building->screen_group, scene(), *building));
        ASSERT_TRUE(screen) << "no screen";
        ++screens;
        shown_->control().attach(screen.get());
        run();
        std::vector<std::string> names;
        for (const auto& [tab, data] : screen->scroll().tabs())
            names.push_back(tab);
        for (const std::string& tab : names) {
            screen->scroll().select_tab(tab);
            ++tabs;
            run();
        }
        screen->detach();
        for (const std::string& path : logged_designs(designs.text()))
            missing.insert(path + " (" + name + ")");
    }
    EXPECT_GE(screens, 10u) << "the town's buildings";
    EXPECT_GE(tabs, screens) << "every building has a tab";
    for (const std::string& path : missing)
        ADD_FAILURE() << "no design for " << path;
}

INSTANTIATE_TEST_SUITE_P(BothWindowModes, AshHollowContentScreensTest, ::testing::Values(1024, 1280),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1024 ? std::string("Window1024") : std::string("Wide1280");
                         });

} // namespace
