// The eyes: the spell opens the full-window overlay over a real town, every
// building gets its remote flags and loses them on closing, the close button
// runs the stored callback, a visit keeps the hero where he stood, and the
// open state survives the saved block.

#include "sun_vale/hero/HeroTown.h"

#include "game/gui/screens/AppSize.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/ways/WayWalkController.h"
#include "sun_vale/home/EyesSceneObject.h"
#include "sun_vale/hud/EyesControl.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskTestHarness.h"
#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

struct EyesTown
{
    explicit EyesTown(const std::string& spell = "sight") : town("", "<eyes spell_name=\"" + spell + "\"/>")
    {
        town.scene->add_object(eyes);
        town.update();
    }
    void spell(const std::string& name)
    {
        town.running.session->dispatcher().dispatch(
            sv::NamePairAction(orvel::kiln_game::logic::ActionId("spell_applied"), "magic", name));
    }
    // Every building's two remote flags equal `on`.
    bool flags(bool on) const
    {
        bool all = true;
        for (const auto& [name, building] : town.buildings) {
            EXPECT_EQ(building->remote_visit, on) << name;
            EXPECT_EQ(building->remote_view, on) << name;
            all = all && building->remote_visit == on && building->remote_view == on;
        }
        return all;
    }

    sun_vale_test::HeroTown town;
    boost::shared_ptr<sv::EyesSceneObject> eyes = boost::make_shared<sv::EyesSceneObject>();
};

TEST(Eyes, TheSpellOpensTheOverlayAndFlagsEveryBuilding)
{
    EyesTown test;
    test.town.hero->subject_walker().go_to_point("point_2", true);
    auto screen = boost::make_shared<sun_vale_test::FakeBuildingScreen>();
    test.town.buildings["mill"]->open_screen = screen;
    test.spell("blink");
    EXPECT_FALSE(test.eyes->eyes_control());

    test.spell("sight");
    const boost::shared_ptr<sv::EyesControl> control = test.eyes->eyes_control();
    ASSERT_TRUE(control);
    EXPECT_TRUE(test.eyes->is_open());
    EXPECT_EQ(test.town.count("custom:enable_eyes"), 1u);
    ASSERT_FALSE(test.town.attached.empty());
    EXPECT_EQ(test.town.attached.back(), control.get());
    EXPECT_EQ(control->position(), (orvel::math::Point2<int>(0, 0)));
    EXPECT_EQ(control->dimensions(), orvel::kiln_game::gui::app_effective_size());
    EXPECT_TRUE(control->visible());
    EXPECT_EQ(test.eyes->return_point(), "point_2");
    EXPECT_TRUE(test.flags(true));
    EXPECT_TRUE(screen->remote_view);

    // Again while open: the same overlay and the same point.
    test.town.hero->subject_walker().go_to_point("point_3", true);
    test.spell("sight");
    EXPECT_EQ(test.eyes->eyes_control(), control);
    EXPECT_EQ(test.eyes->return_point(), "point_2");

    // A visit keeps the hero where he stood when the overlay was made.
    test.town.custom("visit_building", {{"building_name", "taverna"}});
    EXPECT_EQ(test.town.hero->subject_walker().current_point(), "point_2");
}

TEST(Eyes, TheCloseButtonClosesTheViewAndTheScreenAndTheOverlayGoes)
{
    EyesTown test;
    auto screen = boost::make_shared<sun_vale_test::FakeBuildingScreen>();
    test.town.buildings["mill"]->open_screen = screen;
    test.spell("sight");
    const boost::shared_ptr<sv::EyesControl> control = test.eyes->eyes_control();
    ASSERT_TRUE(control);
    test.town.log.clear();
    control->close_button()->callback()();
    EXPECT_EQ(test.town.log, (std::vector<std::string>{"custom:enable_eyes"}));
    EXPECT_FALSE(control->visible());
    EXPECT_FALSE(test.eyes->is_open());
    EXPECT_TRUE(test.flags(false));
    EXPECT_FALSE(screen->remote_view);

    // The screen's closing is sent at the scene's next update, which also
    // lets the overlay go.
    test.town.update();
    EXPECT_EQ(test.town.count("custom:close_building_screen"), 1u);
    EXPECT_FALSE(test.eyes->eyes_control());

    // The next opening makes a new overlay and takes the hero's point anew.
    test.town.hero->subject_walker().go_to_point("point_3", true);
    test.spell("sight");
    ASSERT_TRUE(test.eyes->eyes_control());
    EXPECT_EQ(test.eyes->return_point(), "point_3");
}

TEST(Eyes, EnableEyesTableAndVisitsWhileClosed)
{
    EyesTown test;
    test.town.custom("enable_eyes", {});
    EXPECT_FALSE(test.eyes->eyes_control());
    test.town.custom("enable_eyes", {{"enable", "true"}});
    EXPECT_TRUE(test.eyes->is_open());
    for (const char* text : {"TRUE", "1", "yes", ""}) {
        test.town.custom("enable_eyes", {{"enable", "true"}});
        test.town.custom("enable_eyes", {{"enable", text}});
        EXPECT_FALSE(test.eyes->is_open()) << text;
        EXPECT_TRUE(test.flags(false)) << text;
    }
    // Closed: a visit does not move the hero.
    test.town.hero->subject_walker().go_to_point("point_3", true);
    test.town.custom("visit_building", {{"building_name", "taverna"}});
    EXPECT_EQ(test.town.hero->subject_walker().current_point(), "point_3");
    // Open again, but without a building name: no move either.
    test.town.custom("enable_eyes", {{"enable", "true"}});
    test.town.hero->subject_walker().go_to_point("point_2", true);
    test.town.custom("visit_building", {});
    EXPECT_EQ(test.town.hero->subject_walker().current_point(), "point_2");
}

TEST(Eyes, AnEmptySpellNameOpensOnAnEmptySpell)
{
    EyesTown test("");
    test.spell("sight");
    EXPECT_FALSE(test.eyes->eyes_control());
    test.spell("");
    EXPECT_TRUE(test.eyes->is_open());
}

TEST(Eyes, TheOpenStateSurvivesTheBlock)
{
    EyesTown test;
    for (const bool open : {false, true}) {
        test.town.custom("enable_eyes", {{"enable", open ? "true" : "false"}});
        const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { test.eyes->write(out); });
        auto back = boost::make_shared<sv::EyesSceneObject>();
        logic_test::LoadStream load(bytes);
        back->read(load.in);
        EXPECT_FALSE(back->eyes_control());

        test.town.scene->remove_object(test.eyes.get());
        test.town.hero->subject_walker().go_to_point(open ? "point_3" : "point_1", true);
        test.town.scene->add_object(back);
        test.town.update();
        EXPECT_EQ(back->is_open(), open);
        EXPECT_TRUE(test.flags(open));
        if (open) {
            EXPECT_EQ(back->return_point(), "point_3");
        }
        test.eyes = back;
    }
}

boost::shared_ptr<sv::EyesSceneObject> eyes_of(const sun_vale_test::TaskHarness& town)
{
    for (const auto& object : town.scene->objects())
        if (auto eyes = boost::dynamic_pointer_cast<sv::EyesSceneObject>(object))
            return eyes;
    return {};
}

// The builder's eyes in a saved town: open before saving, open after loading.
TEST(Eyes, AGameSavedWithTheViewOpenReopensIt)
{
    sun_vale_test::TaskHarness town("");
    ASSERT_TRUE(eyes_of(town));
    orvel::kiln_game::NamedProperties enable("enable_eyes");
    enable.set_value("enable", "true");
    town.dispatch(sv::CustomAction(enable));
    ASSERT_TRUE(eyes_of(town)->is_open());
    town.round_trip();
    ASSERT_TRUE(town.loaded_good);
    const auto loaded = eyes_of(town);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->is_open());
}

} // namespace
