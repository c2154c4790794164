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
#include "ash_hollow/screens/tasks/AHTasksScreenControl.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel/LogCapture.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The journal lists a set's tasks one line under another between its tabs
// and its quest texts and exit button: every task of every set of the
// content has a place of its own there, and the lines shown for each set at
// its start stand in them.
TEST_P(AshHollowContentScreensTest, TheJournalsTaskLinesStandBetweenItsTabsAndItsButton)
{
    ASSERT_TRUE(town_ && town_->scene && scene().tasks);
    const std::string journal = "root/gui/game_screens/tasks";
    using Box = std::pair<orvel::math::Point2<int>, orvel::math::Dimensions2<int>>;
    const auto box = [&](const std::string& path) {
        orvel::kiln::KilnPropertyHolder design(path.empty() ? journal : journal + "/" + path,
                                               "common_property_manager_id");
        return Box(design.value("position", orvel::math::Point2<int>(0, 0)),
                   design.value("dimensions", orvel::math::Dimensions2<int>(0, 0)));
    };
    const auto overlap = [](const Box& a, const Box& b) {
        return a.first.x < b.first.x + b.second.width && b.first.x < a.first.x + a.second.width &&
               a.first.y < b.first.y + b.second.height && b.first.y < a.first.y + a.second.height;
    };
    const Box window = box("");
    ASSERT_GT(window.second.height, 0);
    // What the lines must leave clear, in the window's own coordinates.
    std::vector<std::pair<std::string, Box>> clear;
    for (const char* part :
         {"tab_button/tasks", "tab_button/stat", "text_quest_progress", "text_quest_failed", "exit"}) {
        clear.emplace_back(part, box(part));
        ASSERT_GT(clear.back().second.second.height, 0) << part;
    }
    const auto check_line = [&](const Box& line, const std::vector<Box>& others) {
        EXPECT_GT(line.second.height, 0);
        EXPECT_TRUE(line.first.x >= 0 && line.first.y >= 0 &&
                    line.first.x + line.second.width <= window.second.width &&
                    line.first.y + line.second.height <= window.second.height)
            << "outside the window";
        for (const auto& [name, part] : clear)
            EXPECT_FALSE(overlap(line, part)) << "under the " << name;
        for (const Box& other : others)
            EXPECT_FALSE(overlap(line, other)) << "over another line";
    };

    const std::string sets = sv::tasks_path("main");
    std::size_t most = 0;
    for (int set = 1;; ++set) {
        const std::string name = "set_" + std::to_string(set);
        orvel::kiln::KilnPropertyHolder tasks(sets + "/" + name + "/tasks", "main");
        const std::string kinds = tasks.value("tasks", std::string());
        if (kinds.empty())
            break;
        SCOPED_TRACE(name);
        most = std::max<std::size_t>(most, std::count(kinds.begin(), kinds.end(), ';') + 1);
        scene().tasks->activate_task_set(name);
        town_->update(0.01f);
        const auto screen = boost::dynamic_pointer_cast<ah::AHTasksScreenControl>(ah::make_tasks_screen(scene()));
        ASSERT_TRUE(screen);
        shown_->control().attach(screen.get());
        run();
        std::vector<Box> shown;
        for (const ah::AHTasksScreenControl::Line& line : screen->lines()) {
            SCOPED_TRACE(line.place);
            const Box at(line.button->position(), line.button->dimensions());
            check_line(at, shown);
            shown.push_back(at);
        }
        screen->detach();
    }
    ASSERT_GE(most, 5u) << "the content's longest set";
    // A set shows more lines as its later tasks start: a place for each.
    std::vector<Box> places;
    for (std::size_t n = 1; n <= most; ++n) {
        SCOPED_TRACE("task_" + std::to_string(n));
        const Box place = box("positions/task_" + std::to_string(n));
        check_line(place, places);
        places.push_back(place);
    }
}

INSTANTIATE_TEST_SUITE_P(BothWindowModes, AshHollowContentScreensTest, ::testing::Values(1024, 1280),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1024 ? std::string("Window1024") : std::string("Wide1280");
                         });

} // namespace
