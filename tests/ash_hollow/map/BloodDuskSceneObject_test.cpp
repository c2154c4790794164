// The blood dusk over the first layer's hero town: its vision fades in and
// out with the scripts' switch, the hero's walk listener follows it, its
// settings come from the scene's properties, the saved block brings both
// the fade and the listener's state back, and copies handle on their own.
#include "ash_hollow/map/BloodDuskSceneObject.h"

#include "ash_hollow/AshHollowTestSupport.h"
#include "ash_hollow/characters/WalkTown.h"
#include "sun_vale/hero/HeroTown.h"

#include "a3d/AnimationRender.h"
#include "orvel/Exception.h"
#include "sun_vale/scene/A3dSceneObjectRenderable.h"

#include <gtest/gtest.h>

namespace {

using orvel::kiln_game::ash_hollow::BloodDuskSceneObject;

// Builds a hero town with a vision animation on disk and steps a blood dusk in it by hand. A test
// adds the dusk to the scene, flips the switch through the session's bus, calls on_update with
// chosen times and reads the opacity back from the renderable's colour. Saved and copied dusks
// take the same path, but get their state before they join the scene. The expected numbers follow
// from the fade speed, which is 0.5 a second unless the settings give another.
class DuskTown
{
public:
    // The settings go into the scene's properties, so they must be chosen here, before a dusk is
    // added and reads them.
    explicit DuskTown(const std::string& settings = R"(<blood_dusk render_level="4"/>)")
        : town("", settings, "", [] {
              ash_hollow_test::write_walk_animation(
                  sun_vale_test::LevelFolder::level("main") + "/animations/blood_dusk/vision_hq.a3d", 0xFF800000u, 16);
          })
    {
        // Registered before add() can run, so the announcement a dusk makes on joining the scene
        // is caught. The handler keeps this pointer, so the town has to stay where it was built.
        town.running.session->dispatcher().register_handler(
            orvel::kiln_game::logic::ActionId("add_renderable"), [this](const orvel::kiln_game::logic::BaseAction& a) {
                announced.push_back(static_cast<const orvel::kiln_game::AddRenderableEvent&>(a));
            });
    }
    // A dusk that was read from a block or copied can be passed in; without an argument a fresh
    // one is made.
    boost::shared_ptr<BloodDuskSceneObject> add(const boost::shared_ptr<BloodDuskSceneObject>& dusk =
                                                    boost::make_shared<BloodDuskSceneObject>())
    {
        town.scene->add_object(dusk);
        return dusk;
    }
    bool listener_on() const
    {
        // The cast is to a reference, so a listener of another type throws std::bad_cast instead
        // of giving a wrong answer.
        return dynamic_cast<orvel::kiln_game::sun_vale::HeroWalkListener&>(*town.hero->walk_listener).enabled;
    }
    void enable(bool on) { town.custom("enable_blood_dusk", {{"enable", on ? "true" : "false"}}); }

    sun_vale_test::HeroTown town;
    std::vector<orvel::kiln_game::AddRenderableEvent> announced;
};

// Opacity 0 to 1 shows here as 0 to 255, rounded: 0.05 gives 12.75, read as 13. The dusk must
// already be in a scene, since before that it has no renderable.
int dusk_colour_alpha(const BloodDuskSceneObject& dusk)
{
    return dusk.renderable()->render().color().mAlpha;
}

TEST(BloodDusk, TheVisionFadesInWithTheSwitchAndTheWalkCostsNothing)
{
    DuskTown t;
    auto dusk = t.add();
    ASSERT_TRUE(dusk->renderable());
    EXPECT_TRUE(dusk->renderable()->render().has_animation());
    EXPECT_FALSE(dusk->renderable()->is_visible()) << "off: opacity 0";
    EXPECT_EQ(dusk->renderable()->deep_level(), 4);
    ASSERT_FALSE(t.announced.empty());
    EXPECT_EQ(t.announced.back().renderable, dusk->renderable());
    EXPECT_EQ(t.announced.back().layer, 0);

    t.enable(true);
    EXPECT_TRUE(dusk->renderable()->is_visible());
    EXPECT_FALSE(t.listener_on());
    // The first entry is taken before any update, so alphas[n] is the opacity after n steps.
    std::vector<int> alphas{dusk_colour_alpha(*dusk)};
    for (int i = 0; i < 20; ++i) {
        // Each step adds 0.1 * 0.5 = 0.05, so the values run 0, 12.75, 25.5 and reach 255 at step
        // 20.
        dusk->on_update(0.1f);
        alphas.push_back(dusk_colour_alpha(*dusk));
    }
    EXPECT_EQ(alphas[0], 0);
    EXPECT_EQ(alphas[1], 13);
    EXPECT_EQ(alphas[2], 26);
    EXPECT_EQ(alphas[20], 255);
    EXPECT_FALSE(dusk->fading_in()) << "fully on after 20 steps of 0.1 s";

    // On again while on: the fade starts over from 0.
    t.enable(true);
    EXPECT_EQ(dusk_colour_alpha(*dusk), 0);
    EXPECT_TRUE(dusk->fading_in());
    // Unclamped, 100 s would add 50 to the opacity.
    dusk->on_update(100.0f);
    EXPECT_FLOAT_EQ(dusk->alpha(), 1.0f) << "never beyond 1";
}

TEST(BloodDusk, SwitchedOffItShowsAtFullOpacityAndFadesOutOfSight)
{
    DuskTown t;
    auto dusk = t.add();
    t.enable(true);
    // This brings the opacity only to 0.25, so the 255 read after switching off shows that the
    // fade-out starts from full and not from where the fade-in stood.
    dusk->on_update(0.5f);
    t.enable(false);
    EXPECT_TRUE(t.listener_on());
    EXPECT_EQ(dusk_colour_alpha(*dusk), 255);
    EXPECT_TRUE(dusk->fading_out());
    // One second takes off 0.5, and 127.5 is read as 128.
    dusk->on_update(1.0f);
    EXPECT_EQ(dusk_colour_alpha(*dusk), 128);
    EXPECT_TRUE(dusk->renderable()->is_visible());
    dusk->on_update(100.0f);
    EXPECT_FLOAT_EQ(dusk->alpha(), 0.0f) << "never below 0";
    EXPECT_FALSE(dusk->fading_out());
    EXPECT_FALSE(dusk->renderable()->is_visible());
}

TEST(BloodDusk, SwitchingItOffWhileOffDoesNothing)
{
    DuskTown t;
    auto dusk = t.add();
    // A fade-out begins at full opacity, so a switch-off that was not ignored here would make the
    // vision appear.
    t.enable(false);
    EXPECT_FALSE(dusk->renderable()->is_visible()) << "no flash of the vision";
    EXPECT_FLOAT_EQ(dusk->alpha(), 0.0f);
    EXPECT_FALSE(dusk->fading_out());
    t.town.custom("enable_blood_dusk");
    t.town.custom("enable_dusk", {{"enable", "true"}});
    EXPECT_FALSE(dusk->fading_in()) << "no \"enable\", or another name";
}

TEST(BloodDusk, ALoadedBloodDuskContinuesItsFadeAndPutsTheListenerBack)
{
    std::string on_bytes;
    std::string off_bytes;
    {
        DuskTown t;
        auto dusk = t.add();
        t.enable(true);
        dusk->on_update(0.5f);
        // Saved in mid-fade, at opacity 0.25 and still rising.
        on_bytes = logic_test::saved([&](orvel::io::OStream& out) { dusk->write(out); });
        // A whole fade takes 2 s, so 5 s finishes it each way and the second block holds a dusk
        // that is fully off.
        dusk->on_update(5.0f);
        t.enable(false);
        dusk->on_update(5.0f);
        off_bytes = logic_test::saved([&](orvel::io::OStream& out) { dusk->write(out); });
    }
    {
        DuskTown t;
        auto dusk = boost::make_shared<BloodDuskSceneObject>();
        logic_test::LoadStream load(on_bytes);
        // Read before add(), so the renderable is made with the loaded opacity: 0.25 * 255 =
        // 63.75, read as 64.
        dusk->read(load.in);
        t.add(dusk);
        EXPECT_TRUE(dusk->renderable()->is_visible());
        EXPECT_EQ(dusk_colour_alpha(*dusk), 64) << "at the saved opacity";
        // The listener is part of the new town and knows nothing of the saved switch; by the end
        // of this update the dusk has set it. The fade goes on as well, from 0.25 to 0.3.
        dusk->on_update(0.1f);
        EXPECT_FALSE(t.listener_on()) << "the blood dusk is on: walking costs nothing";
        EXPECT_TRUE(dusk->fading_in());
        EXPECT_FLOAT_EQ(dusk->alpha(), 0.3f);
    }
    {
        DuskTown t;
        auto dusk = boost::make_shared<BloodDuskSceneObject>();
        logic_test::LoadStream load(off_bytes);
        dusk->read(load.in);
        t.add(dusk);
        dusk->on_update(0.1f);
        EXPECT_TRUE(t.listener_on());
        EXPECT_FALSE(dusk->renderable()->is_visible());
    }
    std::string newer = on_bytes;
    // A save with an empty body is just the stream's header, so its size is the offset of the
    // object's version number, which is raised to 1 here.
    newer.replace(logic_test::saved([](orvel::io::OStream&) {}).size(), 4, ash_hollow_test::raw32(1));
    logic_test::LoadStream load(newer);
    BloodDuskSceneObject read;
    EXPECT_THROW(read.read(load.in), orvel::io::IOVersionException);
}

TEST(BloodDusk, ACopyHandlesTheSwitchWithItsOwnRecord)
{
    DuskTown t(R"(<blood_dusk alpha_speed="2"/>)");
    auto dusk = t.add();
    EXPECT_FLOAT_EQ(dusk->alpha_speed(), 2.0f);
    t.enable(true);
    // Copied while the fade-in is on at opacity 0; the copy takes the fade along but not the
    // renderable.
    auto copy = boost::make_shared<BloodDuskSceneObject>(*dusk);
    EXPECT_FALSE(copy->renderable());
    // The original leaves the scene and is released before the copy joins, so the later switch can
    // only be answered by the copy.
    t.town.scene->remove_object(dusk.get());
    dusk.reset();
    t.add(copy);
    ASSERT_TRUE(copy->renderable());
    // At speed 2 a quarter of a second adds 0.5.
    copy->on_update(0.25f);
    EXPECT_FLOAT_EQ(copy->alpha(), 0.5f);
    t.enable(false);
    EXPECT_TRUE(copy->fading_out());
    EXPECT_TRUE(t.listener_on());
}

} // namespace
