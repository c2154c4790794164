/*
 * Checks the table of game classes, the list of those that are registered, and the factories found
 * under their names. A class name ties the three together: it is the key of the table, the entry
 * in the list, the text looked up by the factory search and the name stored in a stream. The tests
 * go from the table's contents to saving and loading objects by that name, then to what happens
 * when a name has no factory. They finish by creating objects of chosen classes and checking their
 * default state.
 */
#include "game/core/BaseScene.h"
#include "game/logic/DialogPageSceneActionDispatcher.h"
#include "game/logic/DialogResources.h"
#include "game/logic/Game.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/InputHandler.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/AbstractFactory.h"
#include "orvel/FactoryExc.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/SharedPtrIo.h"

#include "LogicTestHelpers.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <functional>
#include <set>
#include <sstream>

using namespace orvel::kiln_game;

// Pins the size and selected rows of the table, so adding or removing a class, or changing its
// capability, means updating the numbers here.
TEST(GameClassFactories, TheTableHoldsEveryClassOnce)
{
    const auto& table = logic::game_class_table();
    EXPECT_EQ(table.size(), 126u);
    std::set<std::string> names;
    int copyable = 0;
    for (const logic::GameClass& c : table) {
        // The set holds strings, so duplicates are found by their text; insert reports false for a
        // name already present.
        EXPECT_TRUE(names.insert(c.type_name).second) << c.type_name;
        // Adds one for each row whose capability is 3, the value counted here as copyable. Classes
        // with 2 can be created but not copied, as the InputHandler test shows.
        copyable += c.capability == 3;
    }
    EXPECT_EQ(copyable, 21);
    EXPECT_EQ(std::string(table.front().type_name), "class orvel::kiln_game::sun_vale::Game");
    EXPECT_EQ(logic::find_game_class("class orvel::kiln_game::ash_hollow::TeleportInputHandler")->capability, 2);
    EXPECT_EQ(logic::find_game_class("class orvel::kiln_game::ash_hollow::AHGame")->capability, 2);
    EXPECT_EQ(logic::find_game_class("class orvel::kiln_game::ash_hollow::AHScene")->capability, 2);
    EXPECT_EQ(logic::find_game_class("class orvel::kiln_game::ash_hollow::AHTasksSceneObject")->capability, 2);
    EXPECT_EQ(logic::find_game_class("class orvel::kiln_game::ash_hollow::AHDuelOpponentsSceneObject")->capability, 2);
    EXPECT_EQ(logic::find_game_class("class orvel::kiln_game::ash_hollow::HeroParamsStatistics")->capability, 3);
    EXPECT_EQ(logic::find_game_class("class orvel::kiln_game::ash_hollow::AHHeroSceneObject")->capability, 2);
    // A name that is not in the table gives null, which callers have to check before using the
    // row.
    EXPECT_EQ(logic::find_game_class("class orvel::kiln_game::sun_vale::Nothing"), nullptr);
}

// Each registered name must have both a table row and a factory. The reverse is not asked: a table
// row may exist without a registration.
TEST(GameClassFactories, RegisteredClassesAreListedAndFoundByName)
{
    const auto& registered = logic::registered_game_classes();
    ASSERT_FALSE(registered.empty());
    for (const std::string& name : registered) {
        ASSERT_NE(logic::find_game_class(name), nullptr) << name;
        EXPECT_NE(orvel::AbstractFactory::find(name), nullptr) << name;
    }
    EXPECT_NE(std::find(registered.begin(), registered.end(), "class orvel::kiln_game::sun_vale::InputHandler"),
              registered.end());
}

// Sends the object through a saved scene to prove that it is found again by name, then asks its
// factory for a copy, which must be refused.
TEST(GameClassFactories, InputHandlerIsStoredUnderItsNameAndCannotBeCopied)
{
    auto scene = boost::make_shared<logic::BaseScene>("town");
    scene->add_object(boost::make_shared<sun_vale::InputHandler>());
    const std::string bytes = logic_test::saved_shared(scene);
    EXPECT_NE(bytes.find("class orvel::kiln_game::sun_vale::InputHandler"), std::string::npos);
    // The scene's own class is not a game class: give it a factory for this read.
    orvel::Factory<logic::BaseScene> scene_factory("class orvel::kiln_game::logic::BaseScene");
    logic_test::LoadStream load(bytes);
    boost::shared_ptr<logic::BaseScene> back = load.read_shared<logic::BaseScene>();
    ASSERT_TRUE(back);
    ASSERT_EQ(back->objects().size(), 1u);
    // The scene holds its objects by base type, so the cast is what proves that the right class
    // was created.
    EXPECT_NE(dynamic_cast<sun_vale::InputHandler*>(back->objects()[0].get()), nullptr);

    orvel::AbstractFactory* factory = orvel::AbstractFactory::find("class orvel::kiln_game::sun_vale::InputHandler");
    ASSERT_NE(factory, nullptr);
    sun_vale::InputHandler source;
    // This is raw memory with no object in it. Because the copy throws, none is ever constructed
    // there, so the memory is released with deallocate and not with destroy.
    void* storage = factory->allocate();
    EXPECT_THROW(factory->uninitialized_copy(storage, &source), orvel::FactoryExc);
    factory->deallocate(storage);
}

// Saving needs only a type name, while loading needs a factory. Giving the class a name but no
// factory lets the scene be written and leaves its object impossible to create on reading.
TEST(GameClassFactories, AnUnknownClassIsNotCreated)
{
    // A scene naming a class this program does not register: the object is
    // skipped and the scene holds nothing.
    struct Stranger : logic::BaseSceneObject
    {
        // Writes a single zero word as the object's whole content. The read below it can stay
        // empty because the object is never created.
        void write(orvel::io::OStream& s) const override { s.write_raw32(std::int32_t{0}); }
        void read(orvel::io::IStream&) override {}
    };
    platform::register_type_name(typeid(Stranger), "class orvel::kiln_game::sun_vale::DemonSceneObject");
    auto scene = boost::make_shared<logic::BaseScene>("town");
    scene->add_object(boost::make_shared<Stranger>());
    std::stringbuf buf;
    {
        // The inner scope ends the output stream before the buffer's contents are taken for
        // reading.
        orvel::io::OStream out(&buf);
        out.write_header();
        orvel::io::write_shared_ptr(out, scene);
    }
    orvel::Factory<logic::BaseScene> scene_factory("class orvel::kiln_game::logic::BaseScene");
    std::stringbuf in_buf(buf.str());
    orvel::io::IStream in(&in_buf);
    in.read_header();
    boost::shared_ptr<logic::BaseScene> back;
    orvel::io::read_shared_ptr(in, back);
    // One unknown object must not spoil the rest: the scene itself is still returned, just without
    // that object.
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->objects().empty());
}

// Every game class built so far registers itself under its stored name, and
// its factory makes that class, default-constructed.
TEST(GameClassFactories, TheBuiltClassesAreRegisteredAndCreatable)
{
    // Pairs a stored name with a check of the object made from it. The check is a function because
    // some classes are also tested for their initial state.
    struct Case
    {
        const char* name;
        std::function<bool(orvel::io::Object*)> is_it;
    };
    const Case cases[] = {
        {"class orvel::kiln_game::sun_vale::Game",
         [](orvel::io::Object* o) { return dynamic_cast<sun_vale::Game*>(o) != nullptr; }},
        {"class orvel::kiln_game::sun_vale::InputHandler",
         [](orvel::io::Object* o) { return dynamic_cast<sun_vale::InputHandler*>(o) != nullptr; }},
        {"class orvel::kiln_game::sun_vale::SceneResourcesObject",
         [](orvel::io::Object* o) {
             auto* made = dynamic_cast<sun_vale::SceneResourcesObject*>(o);
             // A default-made object must start unconnected: no loader here, and in the two rows
             // below an expired scene or resources reference.
             return made && !made->loader();
         }},
        {"class orvel::kiln_game::sun_vale::DialogPageSceneActionDispatcher",
         [](orvel::io::Object* o) {
             auto* made = dynamic_cast<sun_vale::DialogPageSceneActionDispatcher*>(o);
             return made && !made->busy && made->scene().expired();
         }},
        {"class orvel::kiln_game::sun_vale::DialogResources",
         [](orvel::io::Object* o) {
             auto* made = dynamic_cast<sun_vale::DialogResources*>(o);
             return made && made->scene_resources().expired();
         }},
    };
    const auto& registered = logic::registered_game_classes();
    for (const Case& c : cases) {
        EXPECT_NE(std::find(registered.begin(), registered.end(), c.name), registered.end()) << c.name;
        const logic::GameClass* row = logic::find_game_class(c.name);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->capability, 2) << c.name;
        orvel::AbstractFactory* factory = orvel::AbstractFactory::find(c.name);
        ASSERT_NE(factory, nullptr) << c.name;
        // The factory returns an untyped pointer, on which dynamic_cast is not allowed; object_of
        // turns it into an Object pointer for the check. What create made has to go back to the
        // same factory's destroy.
        void* made = factory->create();
        EXPECT_TRUE(c.is_it(factory->object_of(made))) << c.name;
        factory->destroy(made);
    }
}

