/*
 * Sets up a complete running game around one built scene, so a test can send actions over the real
 * bus and read back what the scene did. Construction writes the level and text files, sets up the
 * shared property and skin managers, registers the listeners and only then builds the scene, loads
 * its resources and adds it to the game. Tests drive it with custom or send, move time on with
 * update, and read the log and the list of attached controls. The managers are global, so towns
 * must not overlap in time: destroying one takes them down for all.
 */
#pragma once
// A second-layer town for the scene's tests: the scene "main" made by the
// second layer's game and built by its builder from a level folder and a
// scene description written by the test, in a running game, with a log of
// what the scene's bus carried: custom actions by name (with "active"),
// the stat effects and the controls attached (layer, order).
#include "sun_vale/SunValeTestSupport.h"

#include "ash_hollow/scene/AHGame.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/scene/AHSceneBuilder.h"
#include "game/core/ActionDispatcher.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/CustomAction.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/app/ResourceManager.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/scene/LayerActions.h"
#include "TestFiles.h"

#include <boost/make_shared.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace ash_hollow_test {

class AHTown
{
public:
    // The given text goes inside the "main" element of the scene description, so a test can
    // describe its scene without writing the surrounding file. The level folder comes first, as
    // the files below use relative paths.
    explicit AHTown(const std::string& main_xml = "") : level("ash_hollow_town")
    {
        sun_vale_test::LevelFolder::level("main");
        std::filesystem::create_directories("xml/levels");
        test_files::write_file("xml/levels/main.xml", "<root><scenes><main>" + main_xml + "</main></scenes></root>");
        test_files::write_file("texts_en.xml", R"(<root><messages game_is_over="The end"/></root>)");
        orvel::kiln::PropertyManagerSelecter::set_instance(
            boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter));
        // The text file and the language are set before the skin is created, so it has both from
        // the start.
        orvel::kiln::Skin::set_text_file(std::filesystem::absolute("texts_en.xml").string());
        orvel::kiln::Skin::set_language("en");
        orvel::kiln::Skin::create(&manifests);
        // The listeners are in place before the scene joins the game, so what it sends on
        // activation is caught too. They capture this town and write into its members.
        auto& bus = running.session->dispatcher();
        bus.register_handler(orvel::kiln_game::logic::ActionId("custom_action"),
                             [this](const orvel::kiln_game::logic::BaseAction& a) {
                                 // The cast is unchecked: anything dispatched under this id has to
                                 // be a CustomAction.
                                 const auto& record =
                                     static_cast<const orvel::kiln_game::sun_vale::CustomAction&>(a).properties;
                                 // The value is appended only if the record has one: "active" set
                                 // to "true" gives "name=true", and a record without it gives the
                                 // bare name.
                                 std::string active;
                                 log.push_back(record.name +
                                               (record.get_value("active", active) ? "=" + active : std::string()));
                             });
        bus.register_handler(orvel::kiln_game::logic::ActionId("get_stat_param_effect"),
                             [this](const orvel::kiln_game::logic::BaseAction& a) {
                                 log.push_back(
                                     "effect:" +
                                     static_cast<const orvel::kiln_game::sun_vale::GetStatParamEffectEvent&>(a).name);
                             });
        bus.register_handler(orvel::kiln_game::logic::ActionId("attach_control"),
                             [this](const orvel::kiln_game::logic::BaseAction& a) {
                                 const auto& attach = static_cast<const orvel::kiln_game::AttachControlEvent&>(a);
                                 attached.emplace_back(attach.container, attach.order);
                             });
        scene = build();
        // Resources are loaded before the scene joins the game, so it does not start without them.
        sun_vale_test::load_all(*scene->scene_resources);
        running.game->add_object(scene);
    }
    ~AHTown()
    {
        // Takes the front scene each time because removal changes the list. This runs in the
        // destructor's body, while the log and the attached list still exist for the listeners to
        // write to.
        while (!running.game->scenes().empty())
            running.game->remove_object(running.game->scenes().front().get());
        // The town's own hold on the scene goes before the skin and the property manager, which a
        // scene being destroyed may still use.
        scene.reset();
        orvel::kiln::Skin::destroy_instances();
        orvel::kiln::PropertyManagerSelecter::set_instance({});
    }
    // The registered listeners point at this very object, so it can be neither copied nor
    // assigned.
    AHTown(const AHTown&) = delete;
    AHTown& operator=(const AHTown&) = delete;

    // A new scene built as the game builds one, not in the game.
    static boost::shared_ptr<orvel::kiln_game::ash_hollow::AHScene> build()
    {
        boost::shared_ptr<orvel::kiln_game::logic::BaseScene> made;
        orvel::kiln_game::ash_hollow::AHGame::create_scene_builder()->build_scene(
            made, "main", &orvel::kiln_game::ash_hollow::AHGame::create_scene);
        // Gives an empty pointer if the builder made a scene of another class, which is why tests
        // check the result before using it.
        return boost::dynamic_pointer_cast<orvel::kiln_game::ash_hollow::AHScene>(made);
    }

    void custom(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values = {})
    {
        orvel::kiln_game::NamedProperties record(name);
        for (const auto& [key, value] : values)
            record.set_value(key, value);
        running.session->dispatcher().dispatch(orvel::kiln_game::sun_vale::CustomAction(record));
    }
    void send(const orvel::kiln_game::logic::BaseAction& action) { running.session->dispatcher().dispatch(action); }
    // Steps the scene directly and not through the game. Ten default steps make one second.
    void update(float seconds = 0.1f) { scene->on_update(seconds); }

    // Members are destroyed in reverse order, so the level folder outlasts the running game and
    // everything else here.
    sun_vale_test::LevelFolder level;
    sun_vale_test::RunningGame running;
    Kiln::ResourceManager manifests{nullptr};
    boost::shared_ptr<orvel::kiln_game::ash_hollow::AHScene> scene;
    std::vector<std::string> log;
    std::vector<std::pair<int, int>> attached;
};

} // namespace ash_hollow_test
