// The first layer's start-up registrations: its log channels, the class
// factories of its scene classes, and the property listener that carries a
// bound value.

#include "game/logic/GameClassFactories.h"
#include "sun_vale/app/LayerLogChannels.h"
#include "sun_vale/scene/AnyValueUpdater.h"

#include <gtest/gtest.h>

#include <algorithm>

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
