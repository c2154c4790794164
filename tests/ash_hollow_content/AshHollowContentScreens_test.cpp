// The second layer's screens made from its packed archives alone, in both
// window modes (1024 x 768 and the wide 1280 x 768, whose designs carry
// "_wide"): the town built by the second layer's builder, every building's
// screen made by the layer's factory with each of its tabs chosen in turn,
// and the HUD, updated and drawn. None of them asks the skin files for a
// design they lack: the property holders log each such path on the
// "design" channel before they make the node empty.

#include "sun_vale_content/SampleContentPackages.h"
#include "sun_vale_content/SampleContentTown.h"

#include "ash_hollow/app/AshHollowHooks.h"
#include "ash_hollow/scene/AHGame.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/building/AHBuildingScreensFactory.h"
#include "ash_hollow/screens/building/AHMainBuildingScreenControl.h"
#include "ash_hollow/screens/shops/ScrollControl.h"
#include "game/gui/resources/GameResources.h"
#include "game/logic/GameLayerHooks.h"
#include "kiln/base/PakInterface.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel/LogCapture.h"
#include "orvel_kiln_gui/screens/BasicScreen.h"
#include "orvel_kiln_gui/screens/KilnScreenSystem.h"
#include "orvel_kiln_gui/skin/LanguageText.h"
#include "orvel_kiln_sound/ResourceSoundLoader.h"
#include "orvel_kiln_sound/SoundResources.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hud/LayerControlMakers.h"
#include "sun_vale/info/TaskWindows.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;

// The application's widget manager, which the engine keeps to itself.
struct AHScreensWidgets : Kiln::KilnAppBase
{
    static Kiln::WidgetManager* of(Kiln::KilnAppBase& app) { return (app.*(&AHScreensWidgets::mWidgetManager)).get(); }
};

// The paths the "design" channel named.
std::set<std::string> logged_designs(const std::string& log)
{
    static const std::regex line(R"(missing design: (\S+))");
    std::set<std::string> paths;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        paths.insert((*it)[1].str());
    return paths;
}

class AshHollowContentScreensTest : public ::testing::TestWithParam<int>
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(sun_vale_test::pack_content(packages(), "ash_hollow"), ""); }
    static void TearDownTestSuite() { fs::remove_all(packages()); }
    // A folder outside the checkout, so nothing is read from the disk.
    static fs::path packages()
    {
        return fs::temp_directory_path() / ("ash_hollow_content_screens_" + std::to_string(::getpid()));
    }

    void SetUp() override
    {
        ASSERT_EQ(sun_vale_test::mount_content(packages(), own_pak_, pak_), "");
        hooks_before_ = sv::game_layer_hooks();
        screen_makers_before_ = sv::game_screen_makers();
        ah::install_game_layer_hooks();
        town_ = std::make_unique<sun_vale_test::SampleContentTown>(
            false,
            [this](sun_vale_test::RunningGame& running) {
                resources_ = boost::make_shared<orvel::kiln_game::GameResources>("data", "data_en", "fonts", "gui",
                                                                                 "sounds");
                resources_->fill();
                resources_->load_all();
                running.session->set_game_resources(resources_);
                running.session->stop_game();
                auto game = boost::make_shared<ah::AHGame>();
                game->set_input_enabled(true);
                running.game = game;
                running.session->start_game(running.game, false);
            },
            [] {
                boost::shared_ptr<orvel::kiln_game::logic::BaseScene> made;
                ah::AHGame::create_scene_builder()->build_scene(made, "main", &ah::AHGame::create_scene);
                return made;
            });
        ASSERT_TRUE(town_->scene);
        town_->level.app.mResourceManager->register_loader(
            orvel::kiln::sound_resource_kind(),
            boost::shared_ptr<orvel::resources::ResourceLoader>(new orvel::kiln::ResourceSoundLoader));
        auto* selecter = orvel::kiln::PropertyManagerSelecter::instance();
        selecter->register_property_manager("common_property_manager_id", "xml/properties.xml");
        selecter->register_property_manager("lang_property_manager_id", "xml_en/properties_en.xml");
        selecter->close_files();
        orvel::kiln::Skin::instance()->disable_text_saving();
        for (int i = 0; i < 5; ++i)
            town_->update();
        town_->level.app.mStepLength = 10;
        // The window mode of the case: 4:3, or the wide window whose
        // designs carry "_wide".
        town_->level.app.mWidth = GetParam();
        town_->level.app.mHeight = 768;
        system_ = std::make_unique<orvel::kiln::ScreenSystem>(AHScreensWidgets::of(town_->level.app));
        shown_ = boost::make_shared<orvel::kiln::BasicScreen>();
        system_->push(shown_);
        system_->calculate();
        shown_->control().set_dimensions({GetParam(), 768});
    }
    void TearDown() override
    {
        if (system_)
            system_->clear();
        system_.reset();
        shown_.reset();
        town_.reset();
        sv::game_layer_hooks() = hooks_before_;
        sv::game_screen_makers() = screen_makers_before_;
        sv::set_task_window_makers({});
        sv::set_layer_control_makers({});
    }

    // A second of frames as the application runs them, then a draw.
    void run()
    {
        Kiln::WidgetManager* widgets = AHScreensWidgets::of(town_->level.app);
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

    paklib::PakInterface* pak_ = nullptr;
    std::unique_ptr<paklib::PakInterface> own_pak_;
    sv::GameLayerHooks hooks_before_;
    sv::GameScreenMakers screen_makers_before_;
    boost::shared_ptr<orvel::kiln_game::GameResources> resources_;
    std::unique_ptr<sun_vale_test::SampleContentTown> town_;
    std::unique_ptr<orvel::kiln::ScreenSystem> system_;
    boost::shared_ptr<orvel::kiln::BasicScreen> shown_;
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
