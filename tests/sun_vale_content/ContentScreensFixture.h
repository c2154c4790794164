#pragma once
// What both layers' screens tests set up alike (SampleContentScreens_test
// here, AshHollowContentScreens_test in ash_hollow_content): the layer's
// content packed once per test program into a folder outside the checkout
// and mounted from there, the layer's hooks installed, its town built with a
// game of the layer started over the game's resources, sounds and skin files
// registered as the application registers them, the application's step, and
// a screen system that shows one basic screen over the window. The hooks and
// the layer's makers are put back when the test ends.
#include "sun_vale_content/SampleContentPackages.h"
#include "sun_vale_content/SampleContentTown.h"

#include "game/gui/resources/GameResources.h"
#include "game/logic/Game.h"
#include "game/logic/GameLayerHooks.h"
#include "game/logic/GameScreenParts.h"
#include "kiln/base/PakInterface.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel_kiln_gui/screens/BasicScreen.h"
#include "orvel_kiln_gui/screens/KilnScreenSystem.h"
#include "orvel_kiln_gui/skin/LanguageText.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_sound/ResourceSoundLoader.h"
#include "orvel_kiln_sound/SoundResources.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/hud/LayerControlMakers.h"
#include "sun_vale/info/TaskWindows.h"

#include <boost/make_shared.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

namespace sun_vale_test {

// The application's widget manager, which the engine keeps to itself.
struct ContentScreensWidgets : Kiln::KilnAppBase
{
    static Kiln::WidgetManager* of(Kiln::KilnAppBase& app)
    {
        return (app.*(&ContentScreensWidgets::mWidgetManager)).get();
    }
};

// What tells the layers apart in the set-up.
struct ContentScreensLayer
{
    void (*install_hooks)() = nullptr;
    std::function<boost::shared_ptr<orvel::kiln_game::sun_vale::Game>()> make_game;
    // Empty: the first layer's builder and scene.
    SampleContentTown::BuildScene build_scene;
    // Texts the skin lacks are made (and so counted) while the test runs.
    bool create_missing_texts = false;
};

template <class TestBase>
class ContentScreensFixture : public TestBase
{
protected:
    // `name` tells the test programs' folders apart; the process id, runs of one program.
    static std::filesystem::path content_packages(const std::string& name)
    {
        return std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    }

    // In SetUp, over content packed into `packages`: a window `width` x 768.
    void set_up_screens(const std::filesystem::path& packages, const ContentScreensLayer& layer, int width)
    {
        namespace sv = orvel::kiln_game::sun_vale;
        ASSERT_EQ(mount_content(packages, own_pak_, pak_), "");
        hooks_before_ = sv::game_layer_hooks();
        screen_makers_before_ = sv::game_screen_makers();
        layer.install_hooks();
        town_ = std::make_unique<SampleContentTown>(
            false,
            [this, &layer](RunningGame& running) {
                // The game's resources and the layer's game, as the program has them.
                resources_ = boost::make_shared<orvel::kiln_game::GameResources>("data", "data_en", "fonts", "gui",
                                                                                 "sounds");
                resources_->fill();
                resources_->load_all();
                running.session->set_game_resources(resources_);
                running.session->stop_game();
                auto game = layer.make_game();
                game->set_input_enabled(true);
                running.game = game;
                running.session->start_game(running.game, false);
            },
            layer.build_scene);
        ASSERT_TRUE(town_->scene);
        // Sounds load as the application loads them (the purchases play theirs).
        town_->level.app.mResourceManager->register_loader(
            orvel::kiln::sound_resource_kind(),
            boost::shared_ptr<orvel::resources::ResourceLoader>(new orvel::kiln::ResourceSoundLoader));
        // The skin files as the application registers them.
        auto* selecter = orvel::kiln::PropertyManagerSelecter::instance();
        selecter->register_property_manager("common_property_manager_id", "xml/properties.xml");
        selecter->register_property_manager("lang_property_manager_id", "xml_en/properties_en.xml");
        // Nothing read from the archives is written back to the working folder.
        selecter->close_files();
        orvel::kiln::Skin::instance()->disable_text_saving();
        created_missing_texts_ = layer.create_missing_texts;
        if (created_missing_texts_)
            orvel::kiln::LanguageText::set_create_missing_texts(true);
        for (int i = 0; i < 5; ++i)
            town_->update();
        // The application's step, which controls take as their frame time,
        // and the game's window, which the panels lay themselves out on.
        town_->level.app.mStepLength = 10;
        town_->level.app.mWidth = width;
        town_->level.app.mHeight = 768;
        system_ = std::make_unique<orvel::kiln::ScreenSystem>(ContentScreensWidgets::of(town_->level.app));
        shown_ = boost::make_shared<orvel::kiln::BasicScreen>();
        system_->push(shown_);
        system_->calculate();
        shown_->control().set_dimensions({width, 768});
    }

    void tear_down_screens()
    {
        namespace sv = orvel::kiln_game::sun_vale;
        if (created_missing_texts_)
            orvel::kiln::LanguageText::set_create_missing_texts(false);
        if (system_)
            system_->clear();
        // The screen system leaves the application's widget manager before the application goes.
        system_.reset();
        shown_.reset();
        town_.reset();
        sv::game_layer_hooks() = hooks_before_;
        sv::game_screen_makers() = screen_makers_before_;
        sv::set_task_window_makers({});
        sv::set_layer_control_makers({});
    }

    Kiln::WidgetManager* widget_manager() { return ContentScreensWidgets::of(town_->level.app); }

    paklib::PakInterface* pak_ = nullptr;
    std::unique_ptr<paklib::PakInterface> own_pak_;
    orvel::kiln_game::sun_vale::GameLayerHooks hooks_before_;
    orvel::kiln_game::sun_vale::GameScreenMakers screen_makers_before_;
    boost::shared_ptr<orvel::kiln_game::GameResources> resources_;
    std::unique_ptr<SampleContentTown> town_;
    std::unique_ptr<orvel::kiln::ScreenSystem> system_;
    boost::shared_ptr<orvel::kiln::BasicScreen> shown_;
    bool created_missing_texts_ = false;
};

} // namespace sun_vale_test
