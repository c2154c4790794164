/*
 * The town's constructor builds everything in one pass: it writes the scene description and
 * pictures, makes the scene and its objects, hooks the bus, then puts the scene into the running
 * game and loads its resources. After that a test drives it from outside, sending actions through
 * the session's dispatcher or stepping the scene by hand. Handlers turn what passes on the bus
 * into plain strings in a log, which the tests count by exact text. Two small helpers support
 * this: one assembles the XML, the other is a scene whose screens factory can be swapped.
 */
#pragma once
// A town "main" for the hero's and the buildings' tests: a real scene in a
// running game with the real hero, the first layer's HUD object, the
// buildings "home", "mill" and "taverna" on a line of way points, the real
// discounts and pets catalogues (configured by `more`), the recording
// control makers and screens factory,
// and a log of the bus ("new_day", "waked_up", "not_eat_alarm", the
// building-screen actions with their screen, custom actions by name).
#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/hero/HeroTestFakes.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/CustomAction.h"
#include "sun_vale/catalogues/DiscountsSceneObject.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/SVInterfaceSceneObject.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sun_vale_test {

// The three strings land in different places: `params` inside the still open params tag, so it
// must be attributes; `objects` among the building nodes; `more` beside them, directly under main.
// The points form a chain, so the way from point_1 to point_3 runs through point_2 and is 100 +
// 200 = 300 long.
inline std::string hero_town_xml(const std::string& params, const std::string& objects,
                                 const std::string& more)
{
    return R"(<root><scenes><main>
    <subject_points names="point_1; point_2; point_3">
        <point_1 position="0; 0" dimensions="0; 0" linked_points="point_2"/>
        <point_2 position="100; 0" dimensions="0; 0" linked_points="point_1; point_3"/>
        <point_3 position="300; 0" dimensions="0; 0" linked_points="point_2"/>
    </subject_points>
    <params hero_point="point_1" hero_home="home" start_money="25" time_units_k="1" )" +
           params + R"(/>
    <objects>
        <home subject_point="point_1" screen_name="home" screen_group="home"/>
        <mill subject_point="point_2" screen_name="shop" screen_group="foods; goods">
            <on_arrive_actions actions="visit_building"><visit_building building_name="mill"/></on_arrive_actions>
        </mill>
        <taverna subject_point="point_3" screen_name="foods" screen_group="foods"/>
        )" +
           objects + R"(
    </objects>
    )" + more +
           R"(
</main></scenes></root>)";
}

// The town scene with the recording screens factory.
class HeroTownScene : public orvel::kiln_game::sun_vale::Scene
{
public:
    using Scene::Scene;
    boost::shared_ptr<orvel::kiln_game::sun_vale::BuildingScreensFactory>
    create_building_screens_factory() override
    {
        // The choice is made at each call, so a test can set real_factory after the town is built
        // and affect later calls only.
        return real_factory ? real_factory : factory;
    }
    boost::shared_ptr<FakeScreensFactory> factory = boost::make_shared<FakeScreensFactory>();
    // When set, made at the next activation instead of the recording one.
    boost::shared_ptr<orvel::kiln_game::sun_vale::BuildingScreensFactory> real_factory;
};

// The bus handlers capture `this`, so a town must stay where it was built; a copy's log would not
// be the one they fill.
class HeroTown
{
public:
    // `params`: attributes of the params node; `objects`: more object
    // nodes; `more`: more nodes of the scene description.
    // `prepare` writes more files into the level before its resources load.
    explicit HeroTown(const std::string& params = "", const std::string& objects = "",
                      const std::string& more = "", const std::function<void()>& prepare = {})
        : properties("main", hero_town_xml(params, objects, more))
    {
        // Runs after the members exist, so the level folder is there to write into, and before
        // load_all below, which would otherwise miss the new files.
        if (prepare)
            prepare();
        for (const char* name : {"home", "mill", "taverna"})
            LevelFolder::picture("main", name, solid(8, 8));
        // "main" has to match the scene node in the XML and the name given to the properties and
        // the pictures.
        scene = boost::make_shared<HeroTownScene>("main");
        resources = boost::make_shared<orvel::kiln_game::sun_vale::SceneResourcesObject>();
        scene->add_object(resources);
        scene->add_object(boost::make_shared<orvel::kiln_game::sun_vale::SVInterfaceSceneObject>());
        scene->add_object(discounts);
        scene->add_object(pets);
        // The scene makes the hero itself; the cast gives the tests its full type and would give
        // null for an object of another type.
        hero = boost::dynamic_pointer_cast<orvel::kiln_game::sun_vale::HeroSceneObject>(scene->create_hero());
        scene->add_object(hero);
        // The names must equal the building nodes in the XML. Nodes passed in through `objects`
        // get no BuildingSceneObject here.
        for (const char* name : {"home", "mill", "taverna"}) {
            buildings[name] = boost::make_shared<orvel::kiln_game::sun_vale::BuildingSceneObject>(name);
            scene->add_object(buildings[name]);
        }
        auto& bus = running.session->dispatcher();
        // Capturing the bare pointer is enough, as these ids are string literals and outlive the
        // handlers.
        for (const char* id : {"new_day", "waked_up", "not_eat_alarm", "hero_begin_moving_to_building",
                               "money_spent", "job_maked", "get_stat_param_effect"})
            bus.register_handler(
                orvel::kiln_game::logic::ActionId(id),
                [this, id](const orvel::kiln_game::logic::BaseAction&) { log.push_back(id); });
        // The cast is unchecked, so these ids must be dispatched with a real BuildingScreenAction.
        // Screen "home" of group "home" is logged as "building_screen_opened:home|home".
        for (const char* id : {"building_screen_opening", "building_screen_opened", "building_screen_closing",
                               "building_screen_closed"})
            bus.register_handler(
                orvel::kiln_game::logic::ActionId(id),
                [this, id](const orvel::kiln_game::logic::BaseAction& a) {
                    const auto& screen =
                        static_cast<const orvel::kiln_game::sun_vale::BuildingScreenAction&>(a);
                    log.push_back(std::string(id) + ":" + screen.screen + "|" + screen.group);
                });
        // The prefix keeps a custom action's name apart from a plain id; a record named "make_job"
        // gives "custom:make_job".
        bus.register_handler(
            orvel::kiln_game::logic::ActionId("custom_action"),
            [this](const orvel::kiln_game::logic::BaseAction& a) {
                log.push_back(
                    "custom:" +
                    static_cast<const orvel::kiln_game::sun_vale::CustomAction&>(a).properties.name);
            });
        // Keeps raw pointers in order of arrival and owns none of them, so an entry is usable only
        // while its control lives.
        bus.register_handler(orvel::kiln_game::logic::ActionId("attach_control"),
                             [this](const orvel::kiln_game::logic::BaseAction& a) {
                                 attached.push_back(
                                     static_cast<const orvel::kiln_game::AttachControlEvent&>(a).control);
                             });
        // Comes after the handlers are registered, so that actions sent while the scene joins the
        // game or loads are logged too.
        running.game->add_object(scene);
        load_all(*resources);
    }

    // An empty map sends a record with only its name, which is how a test leaves a value out.
    void custom(const std::string& name, const std::map<std::string, std::string>& values = {})
    {
        orvel::kiln_game::NamedProperties record(name);
        for (const auto& [key, value] : values)
            record.set_value(key, value);
        running.session->dispatcher().dispatch(orvel::kiln_game::sun_vale::CustomAction(record));
    }
    // Sends an action that is nothing but an id. It does not suit ids whose handlers cast to a
    // richer type, such as the building-screen ones above.
    void send(const std::string& id)
    {
        running.session->dispatcher().dispatch(
            orvel::kiln_game::logic::BaseAction(orvel::kiln_game::logic::ActionId(id)));
    }
    // Steps the scene directly and not through the game, so time passes only when a test asks for
    // it.
    void update(float seconds = 0.1f) { scene->on_update(seconds); }
    // Compares whole entries, so the prefix or the screen and group must be part of the text asked
    // for.
    std::size_t count(const std::string& entry) const
    {
        return static_cast<std::size_t>(std::count(log.begin(), log.end(), entry));
    }
    // Both accessors dereference at once: the interface, and at least one mover, must have been
    // made before they are called.
    FakeInterfaceControl& hud() const { return *makers->interface; }
    FakeMoveControls& mover() const { return *makers->movers.front(); }

    // Members are built in this order, whatever the initialiser list says. Folder, makers,
    // properties and running game are therefore all in place before the constructor body makes the
    // scene.
    LevelFolder level{"sun_vale_hero_town"};
    InstalledMakers makers;
    SceneProperties properties;
    RunningGame running;
    boost::shared_ptr<HeroTownScene> scene;
    boost::shared_ptr<orvel::kiln_game::sun_vale::SceneResourcesObject> resources;
    boost::shared_ptr<orvel::kiln_game::sun_vale::DiscountsSceneObject> discounts =
        boost::make_shared<orvel::kiln_game::sun_vale::DiscountsSceneObject>();
    boost::shared_ptr<orvel::kiln_game::sun_vale::PetsSceneObject> pets =
        boost::make_shared<orvel::kiln_game::sun_vale::PetsSceneObject>();
    boost::shared_ptr<orvel::kiln_game::sun_vale::HeroSceneObject> hero;
    std::map<std::string, boost::shared_ptr<orvel::kiln_game::sun_vale::BuildingSceneObject>> buildings;
    std::vector<std::string> log;
    std::vector<orvel::kiln::Control*> attached;
};

} // namespace sun_vale_test
