#pragma once
// A level folder in a fresh working folder with an application whose
// resource manager loads pictures and 3D animations, so that a first-layer
// scene's resources object finds, counts and loads real files.

#include "game_logic/LogicTestHelpers.h"
#include "kiln_app/KilnAppTestSupport.h"
#include "kiln_graphics/PictureFixtures.h"

#include "a3d/ResourceA3d.h"
#include "kiln/graphics/TriangleRasterizer.h"
#include "game/logic/AppFileLayout.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel_kiln/Config.h"
#include "orvel_kiln/StartupConfigValues.h"

#include <boost/shared_ptr.hpp>

#include <filesystem>
#include <string>

namespace sun_vale_test {

// Turns "debug/@design_mode" on or off while it lives, then puts it back.
class DesignModeSwitch
{
public:
    explicit DesignModeSwitch(bool on) : before_(orvel::kiln::startup_config::design_mode.get()) { set(on); }
    ~DesignModeSwitch() { set(before_); }
    DesignModeSwitch(const DesignModeSwitch&) = delete;
    DesignModeSwitch& operator=(const DesignModeSwitch&) = delete;

private:
    static void set(bool on)
    {
        auto& value = orvel::kiln::startup_config::design_mode;
        orvel::kiln::detail::config_set(*orvel::kiln::application_config(), value.key(), on);
        value.load();
    }
    bool before_;
};

class LevelFolder
{
public:
    explicit LevelFolder(const std::string& name) : folder(name)
    {
        // The software drawing that samples 3D animations' pixels.
        Kiln::InitTriangleRasterizers();
        app.MakeResourceManager();
        app.RegisterResourceLoaders();
        app.mResourceManager->register_loader(
            orvel::kiln::a3d_animation_type(),
            boost::shared_ptr<orvel::resources::ResourceLoader>(new orvel::kiln::ResourceA3dLoader));
    }
    ~LevelFolder() { app.DeleteResourceManagerObject(); }
    LevelFolder(const LevelFolder&) = delete;
    LevelFolder& operator=(const LevelFolder&) = delete;

    // The level folder of a scene, made when missing.
    static std::string level(const std::string& scene)
    {
        const std::string path = orvel::kiln_game::sun_vale::level_path(scene);
        std::filesystem::create_directories(path);
        return path;
    }

    // A picture in the scene's level folder (name without extension).
    static void picture(const std::string& scene, const std::string& name, const fixtures::Pixels& pixels)
    {
        const std::string path = level(scene) + "/" + name + ".png";
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        fixtures::write_png(path, pixels, 6);
    }

    app_test::ClockApp app;
    logic_test::WorkingFolder folder;
};

// Steps a resources object's loader to its end.
inline void load_all(orvel::kiln_game::sun_vale::SceneResourcesObject& resources)
{
    while (resources.load_next()) {
    }
}

// Pixels of one colour; alpha 0 where `hole` says so.
inline fixtures::Pixels solid(int width, int height, std::uint32_t argb = 0xff336699u)
{
    fixtures::Pixels pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.argb.assign(std::size_t(width) * std::size_t(height), argb);
    return pixels;
}

} // namespace sun_vale_test

#include "game/core/BaseGame.h"
#include "game/core/BaseGameSession.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/scene/SceneObject.h"
#include "sun_vale/scene/SceneObjectTable.h"
#include "TestFiles.h"

#include <boost/make_shared.hpp>

namespace sun_vale_test {

// A scene with the first layer's object table and readiness step, without
// the rest of the town scene.
class TableScene : public orvel::kiln_game::logic::BaseScene, public orvel::kiln_game::sun_vale::SceneObjectTable
{
public:
    using BaseScene::BaseScene;
    void on_object_added(const Entry& entry) override { add_to_table(entry); }
    void on_object_removed(const Entry& entry) override { remove_from_table(entry); }
    void on_object_activated(const Entry& entry) override
    {
        if (auto* object = dynamic_cast<orvel::kiln_game::sun_vale::SceneObject*>(entry.get()))
            object->check_ready();
    }
};

// A session running a game, so that objects reach an action bus.
struct RunningGame
{
    RunningGame()
    {
        session = boost::make_shared<orvel::kiln_game::logic::BaseGameSession>();
        game = boost::make_shared<orvel::kiln_game::logic::BaseGame>();
        session->start_game(game, false);
    }
    // The scenes leave while the session still runs the game, so that their
    // objects reach the bus as they go.
    ~RunningGame()
    {
        while (!game->scenes().empty())
            game->remove_object(game->scenes().front().get());
        session->stop_game();
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;
    boost::shared_ptr<orvel::kiln_game::logic::BaseGameSession> session;
    boost::shared_ptr<orvel::kiln_game::logic::BaseGame> game;
};

// The property file of a scene, registered under the scene's name while the
// object lives.
class SceneProperties
{
public:
    SceneProperties(const std::string& scene, const std::string& xml)
    {
        const std::string file = std::filesystem::absolute("props_" + scene + ".xml").string();
        test_files::write_file(file, xml);
        auto selecter = boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter);
        orvel::kiln::PropertyManagerSelecter::set_instance(selecter);
        selecter->register_property_manager(scene, file);
        selecter->close_files();
    }
    ~SceneProperties() { orvel::kiln::PropertyManagerSelecter::set_instance({}); }
    SceneProperties(const SceneProperties&) = delete;
    SceneProperties& operator=(const SceneProperties&) = delete;
};

} // namespace sun_vale_test
