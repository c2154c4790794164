// The first layer's start-up registrations: its log channels, the class
// factories of its scene classes (in this test program and in the layer's
// program as it was built), the libraries the program starts with, and the
// property listener that carries a bound value.

#include "game/logic/GameClassFactories.h"
#include "sun_vale/app/LayerLogChannels.h"
#include "sun_vale/scene/AnyValueUpdater.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

namespace {

using namespace orvel::kiln_game;

TEST(StartupRegistrations, TheLayersLogChannelsAreInfoChannelsOfTheirOwn)
{
    std::vector<orvel::LogChannel*> seen;
    for (orvel::LogChannel* channel :
         {&sun_vale::log_channels::clothings(), &sun_vale::log_channels::furnitures(), &sun_vale::log_channels::hero(),
          &sun_vale::log_channels::main_menu_screen(), &sun_vale::log_channels::peasants_remover(),
          &sun_vale::log_channels::subject_image(), &sun_vale::log_channels::new_day_control()}) {
        EXPECT_EQ(channel->level(), 0);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), channel), 0);
        seen.push_back(channel);
    }
}

TEST(StartupRegistrations, TheSceneClassesAreCreatableByTheirStoredNames)
{
    const auto& registered = logic::registered_game_classes();
    for (const char* name :
         {"class orvel::kiln_game::sun_vale::Scene", "class orvel::kiln_game::sun_vale::SceneObject",
          "class orvel::kiln_game::sun_vale::RenderableSceneObject",
          "class orvel::kiln_game::sun_vale::MaterialSceneObject",
          "class orvel::kiln_game::sun_vale::HeroSceneObject",
          "class orvel::kiln_game::sun_vale::BuildingSceneObject",
          "class orvel::kiln_game::sun_vale::SVInterfaceSceneObject"}) {
        EXPECT_NE(std::find(registered.begin(), registered.end(), name), registered.end()) << name;
        const logic::GameClass* row = logic::find_game_class(name);
        ASSERT_TRUE(row) << name;
        EXPECT_EQ(row->capability, 2) << name;
    }
}

// The program links the whole layer, so every first-layer row of the class
// table is registered there, whether or not other code of the program
// reaches the class's source, and nothing else is.
TEST(StartupRegistrations, TheProgramRegistersEveryFirstLayerClassOfTheTable)
{
    std::set<std::string> expected;
    const std::string layer = "class orvel::kiln_game::sun_vale::";
    for (const logic::GameClass& row : logic::game_class_table())
        if (std::string(row.type_name).rfind(layer, 0) == 0)
            expected.insert(row.type_name);
    ASSERT_EQ(expected.size(), 96u);

    std::FILE* listing = ::popen((std::string("'") + SUN_VALE_PROGRAM + "' -list-game-classes").c_str(), "r");
    ASSERT_NE(listing, nullptr);
    std::multiset<std::string> registered;
    char line[512];
    while (std::fgets(line, sizeof line, listing)) {
        std::string name(line);
        if (!name.empty() && name.back() == '\n')
            name.pop_back();
        registered.insert(name);
    }
    EXPECT_EQ(::pclose(listing), 0);
    for (const std::string& name : expected)
        EXPECT_EQ(registered.count(name), 1u) << name;
    for (const std::string& name : registered)
        EXPECT_EQ(expected.count(name), 1u) << "not a first-layer row of the table: " << name;
}

// The Theora decoder is opened by the first clip that plays and fontconfig
// by the first system face looked up, so the program starts without them
// and without the drawing library the decoder brings along (the loader
// lists what the program needs instead of running it).
TEST(StartupRegistrations, TheProgramStartsWithoutTheLibrariesItOpensLater)
{
    std::FILE* listing =
        ::popen((std::string("LD_TRACE_LOADED_OBJECTS=1 '") + SUN_VALE_PROGRAM + "'").c_str(), "r");
    ASSERT_NE(listing, nullptr);
    std::string libraries;
    char line[512];
    while (std::fgets(line, sizeof line, listing))
        libraries += line;
    EXPECT_EQ(::pclose(listing), 0);
    ASSERT_NE(libraries.find("libSDL2"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("libtheoradec"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("libcairo"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("libfontconfig"), std::string::npos) << libraries;
}

TEST(AnyValueUpdater1Arg, CallsItsFunctionWithTheBoundValueOnceSet)
{
    auto updater = sun_vale::make_any_value_updater<std::string>("key");
    std::string text = "value";
    updater->update(text); // no function: nothing
    std::vector<std::string> heard;
    updater->function = [&](std::string bound, std::string value) { heard.push_back(bound + "=" + value); };
    updater->update(text);
    EXPECT_EQ(heard, (std::vector<std::string>{"key=value"}));
    EXPECT_EQ(updater->bound(), "key");
}

} // namespace
