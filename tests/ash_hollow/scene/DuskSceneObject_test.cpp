// The dusk: "enable_dusk" fades the overlay in and out at the configured
// speed, the hero walks for free meanwhile, a fade saved halfway goes on
// after loading (free walking too), and the block's versions.

#include "ash_hollow/scene/DuskSceneObject.h"

#include "ash_hollow/AshHollowTestSupport.h"
#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "game/gui/renderables/BaseRenderable.h"
#include "game/gui/screens/GameActions.h"
#include "orvel/SharedPtrIo.h"
#include "sun_vale/scene/A3dSceneObjectRenderable.h"

#include <gtest/gtest.h>

namespace {

using namespace catalogue_test;
using orvel::kiln_game::ash_hollow::DuskSceneObject;

// At an alpha_speed of 0.25 per second a full fade takes four seconds, and the expected opacities
// below are worked out from that number.
const char* const dusk_town_xml = R"(<root><scenes><town><objects>
    <dusk render_level="3" alpha_speed="0.25"/>
</objects></town></scenes></root>)";

class WalkingHero : public RecordingHero
{
public:
    // Keeps each call in order, so a test sees how often free walking was switched as well as its
    // last value.
    void set_free_walk(bool free) override { free_walks.push_back(free); }
    std::vector<bool> free_walks;
};

class Dusk : public ::testing::Test
{
protected:
    Dusk()
    {
        // Registered before the dusk is added, because the overlay is announced during activation,
        // inside town.add. Later registration would miss it and leave the added list empty.
        town.session->dispatcher().register_handler(
            logic::ActionId("add_renderable"), [this](const logic::BaseAction& a) {
                const auto& event = static_cast<const AddRenderableEvent&>(a);
                added.push_back(event.renderable);
                EXPECT_EQ(event.group, 0);
                EXPECT_EQ(event.layer, 0);
            });
        dusk = town.add<DuskSceneObject>();
    }
    void enable(const char* value) { town.send(action("enable_dusk", {{"enable", value}})); }
    // Reads the alpha byte the overlay is drawn with, 0 to 255, and not the dusk's own 0 to 1
    // value.
    int opacity() const { return dusk->overlay()->render().color().GetAlpha(); }
    bool shown() const { return dusk->overlay()->is_visible(); }
    // The first argument is the length of one step, not the total: run(1.0f, 2) passes two
    // seconds. It calls the dusk directly, so nothing else in the scene is updated.
    void run(float seconds, int steps)
    {
        for (int i = 0; i < steps; ++i)
            dusk->on_update(seconds);
    }

    // The town must stay declared above the hero, whose initializer already uses it. The dusk
    // follows in the constructor body, when the hero is in the scene.
    Town town{dusk_town_xml};
    boost::shared_ptr<WalkingHero> hero = town.add<WalkingHero>();
    std::vector<boost::shared_ptr<BaseRenderable>> added;
    boost::shared_ptr<DuskSceneObject> dusk;
};

TEST_F(Dusk, ActivationAddsAHiddenOverlayAtTheConfiguredLevel)
{
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0], dusk->overlay());
    EXPECT_EQ(dusk->overlay()->deep_level(), 3);
    EXPECT_FALSE(shown());
    EXPECT_EQ(opacity(), 0);
}

TEST_F(Dusk, FadesInAtTheSpeedAndOutAgainThenHides)
{
    enable("true");
    EXPECT_TRUE(shown());
    EXPECT_EQ(opacity(), 0);
    EXPECT_EQ(hero->free_walks, std::vector<bool>{true});
    run(1.0f, 2);
    // Two seconds at 0.25 give 0.5, and 0.5 * 255 = 127.5 is rounded up to 128.
    EXPECT_EQ(opacity(), 128);
    EXPECT_TRUE(dusk->fading_in());
    run(1.0f, 2);
    EXPECT_EQ(opacity(), 255);
    // Four seconds reach 1.0, which ends the fade by itself; the overlay stays visible.
    EXPECT_FALSE(dusk->fading_in());

    enable("no");
    // Free walking ends when the fade out starts, not when the overlay is gone.
    EXPECT_EQ(hero->free_walks, (std::vector<bool>{true, false}));
    EXPECT_TRUE(dusk->fading_out());
    // A long frame clamps.
    run(5.0f, 1);
    // 1.0 - 5 * 0.25 would be -0.25, so the value has to stop at 0.
    EXPECT_EQ(opacity(), 0);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(dusk->fading_out());
}

TEST_F(Dusk, SwitchingOffWithoutADuskChangesNothing)
{
    enable("false");
    EXPECT_FALSE(shown());
    EXPECT_EQ(opacity(), 0);
    EXPECT_FALSE(dusk->fading_out());
    // The hero must not even get a repeated "false" when there was no dusk to end.
    EXPECT_TRUE(hero->free_walks.empty());
    // Without the parameter nothing happens either.
    town.send(action("enable_dusk", {}));
    EXPECT_FALSE(dusk->fading_in());
}

TEST_F(Dusk, TheSpeedFollowsThePropertyWindow)
{
    // Edited after activation, so a speed kept from activation would fail here: 0.5 s * 1 gives
    // 128, while the old 0.25 would give about 32.
    Town::edit("root/scenes/town/objects/dusk", "alpha_speed", "1");
    enable("true");
    run(0.5f, 1);
    EXPECT_EQ(opacity(), 128);
}

TEST_F(Dusk, DeactivationKillsTheOverlayAndActivationMakesANewOne)
{
    enable("true");
    run(2.0f, 1);
    // Holding the old overlay lets its death be checked after the dusk lets go of it, and keeps
    // its address from being reused for the new one.
    const auto old = dusk->overlay();
    town.scene->remove_object(dusk.get());
    EXPECT_TRUE(old->is_dead());
    EXPECT_FALSE(dusk->overlay());
    town.scene->add_object(dusk);
    ASSERT_TRUE(dusk->overlay());
    EXPECT_NE(dusk->overlay(), old);
    // The 0.5 reached before removal lives in the dusk, not in the overlay, so the new overlay
    // starts from it.
    EXPECT_EQ(opacity(), 128);
}

TEST_F(Dusk, AFadeSavedHalfwayGoesOnAfterLoadingWithFreeWalking)
{
    enable("true");
    run(1.2f, 1);
    EXPECT_FLOAT_EQ(dusk->alpha(), 0.3f);
    const auto file = std::filesystem::absolute("dusk.sav");
    const std::string bytes = ash_hollow_test::saved_file(
        file, [&](orvel::io::OStream& out) { orvel::io::write_shared_ptr(out, dusk); });
    town.scene->remove_object(dusk.get());
    // Cleared so that the check below sees just what activating the loaded dusk tells the hero.
    hero->free_walks.clear();

    boost::shared_ptr<logic::BaseSceneObject> read;
    {
        ash_hollow_test::FileLoad load(file);
        orvel::io::read_shared_ptr(load.in, read);
    }
    dusk = boost::dynamic_pointer_cast<DuskSceneObject>(read);
    ASSERT_TRUE(dusk);
    town.scene->add_object(dusk);
    EXPECT_EQ(hero->free_walks, std::vector<bool>{true});
    // 1.2 s * 0.25 = 0.3, and 0.3 * 255 = 76.5 is rounded to 77. The value is right before any
    // update has run.
    EXPECT_EQ(opacity(), 77);
    EXPECT_TRUE(shown());
    // 0.3 + 3 * 0.25 = 1.05, which is held at 1.0.
    run(1.0f, 3);
    EXPECT_EQ(opacity(), 255);
}

TEST(DuskBlocks, OlderBlocksLoadAndNewerAreRefused)
{
    // Builds a block by hand: the version, a second word of 0, then the alpha and the fading in
    // and fading out flags (from version 1), and last the free walk flag (from version 2).
    const auto block = [](std::int32_t version, bool fields, bool free_walk) {
        return logic_test::saved([&](orvel::io::OStream& out) {
            out.write_raw32(version);
            out.write_raw32(std::int32_t{0});
            if (fields) {
                out.write_float(0.5f);
                out.write_bool(false);
                out.write_bool(true);
            }
            if (free_walk)
                out.write_bool(true);
        });
    };
    DuskSceneObject v0;
    EXPECT_EQ(load_into(v0, block(0, false, false)), "");
    EXPECT_FLOAT_EQ(v0.alpha(), 0.0f);
    DuskSceneObject v1;
    EXPECT_EQ(load_into(v1, block(1, true, false)), "");
    EXPECT_FLOAT_EQ(v1.alpha(), 0.5f);
    EXPECT_TRUE(v1.fading_out());
    // A version 1 block ends before this flag, so it keeps its default although a fade is under
    // way.
    EXPECT_FALSE(v1.free_walk());
    DuskSceneObject v2;
    EXPECT_EQ(load_into(v2, block(2, true, true)), "");
    EXPECT_TRUE(v2.free_walk());
    DuskSceneObject v3;
    EXPECT_EQ(load_into(v3, header_only(3)), newer_text(3, 2));
}

} // namespace
