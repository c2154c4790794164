// The first layer's HUD object: its switches before and after the control
// exists, nested shows and hides, the forwarded previews and positions, and
// its saved blocks.
#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/hero/HeroTestFakes.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/CustomAction.h"
#include "orvel/Exception.h"
#include "sun_vale/hud/SVInterfaceSceneObject.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"

#include <gtest/gtest.h>

namespace {

using namespace orvel::kiln_game;
namespace sv = orvel::kiln_game::sun_vale;

// Runs the HUD object inside a real scene and a running game, with fakes for the controls it
// makes. Tests may act before ready(), while the object has no control yet, or after it, when the
// made control can be inspected through makers.
class InterfaceObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A picture to load keeps the scene's objects waiting until ready().
        sun_vale_test::LevelFolder::picture("town", "tower", sun_vale_test::solid(2, 2));
        scene = boost::make_shared<sv::Scene>("town");
        resources = boost::make_shared<sv::SceneResourcesObject>();
        scene->add_object(resources);
        hud = boost::make_shared<sv::SVInterfaceSceneObject>();
        scene->add_object(hud);
        // Registered before the scene joins the game, so no attachment made from then on is
        // missed. The cast relies on this id being sent with AttachControlEvent only.
        running.session->dispatcher().register_handler(
            logic::ActionId("attach_control"), [this](const logic::BaseAction& a) {
                const auto& event = static_cast<const AttachControlEvent&>(a);
                attached.emplace_back(event.container, event.order);
            });
        running.game->add_object(scene);
    }
    // Sends a custom action the way a script record would hold it: named after the action, with
    // its parameters as strings, so a flag is the text "true" or "false".
    void custom(const std::string& name, const std::map<std::string, std::string>& values)
    {
        NamedProperties record(name);
        for (const auto& [key, value] : values)
            record.set_value(key, value);
        running.session->dispatcher().dispatch(sv::CustomAction(record));
    }
    void show(bool flag)
    {
        running.session->dispatcher().dispatch(sv::BoolAction(logic::ActionId("show_interface"), flag));
    }
    // Finishing the pictures isn't enough by itself; the update afterwards lets the scene go on to
    // its waiting objects, and the HUD control is there once it returns.
    void ready()
    {
        sun_vale_test::load_all(*resources);
        scene->on_update(0.1f);
    }

    sun_vale_test::LevelFolder level{"sun_vale_interface_object"};
    sun_vale_test::InstalledMakers makers;
    sun_vale_test::RunningGame running;
    boost::shared_ptr<sv::Scene> scene;
    boost::shared_ptr<sv::SceneResourcesObject> resources;
    boost::shared_ptr<sv::SVInterfaceSceneObject> hud;
    std::vector<std::pair<int, int>> attached;
};

TEST_F(InterfaceObjectTest, SwitchesWaitForTheControlAndApplyWhenItIsMade)
{
    // Without the control the operations do nothing and answer nothing.
    hud->show_stat_preview("morale", 3);
    // Dropped, not queued: after the control is made, money_steps holds only the later call.
    hud->add_money(5, 1);
    EXPECT_EQ(hud->stat_position("morale"), orvel::math::Point2<int>(0, 0));
    EXPECT_FALSE(hud->mana_panel_visible());
    EXPECT_FALSE(hud->is_over_buttons({1, 1}));
    // Switches, unlike the calls above, are kept in the object and handed to the control once it
    // exists.
    custom("enable_discounts", {{"enable", "true"}});
    custom("show_global_spells_button", {{"show", "true"}});
    custom("show_mana_panel", {{"show", "true"}});
    EXPECT_TRUE(hud->discounts_enabled());
    EXPECT_TRUE(hud->global_spells_button_visible());
    // The pointer must still be empty here, or the checks after ready() would not show that the
    // stored switches were applied.
    ASSERT_FALSE(makers->interface);

    ready();
    ASSERT_TRUE(makers->interface);
    EXPECT_EQ(attached, (std::vector<std::pair<int, int>>{{1, 0}}));
    auto& control = *makers->interface;
    EXPECT_TRUE(control.buttons["/read_news"]);
    EXPECT_TRUE(control.buttons["/stat"] && control.buttons["/tasks"] && control.buttons["/task_progress"] &&
                control.buttons["/inventory"]);
    EXPECT_TRUE(control.current_task);
    EXPECT_TRUE(control.mana_panel);
    EXPECT_TRUE(hud->mana_panel_visible());
    EXPECT_TRUE(control.visible());

    // Inactive buttons hide whatever the switches say, and come back.
    hud->set_buttons_active(false);
    EXPECT_FALSE(control.buttons["/read_news"]);
    EXPECT_FALSE(control.buttons["/stat"]);
    EXPECT_FALSE(control.current_task);
    // Inactive buttons don't change the stored discount switch, while global_spells_button_visible
    // tells what is on view and so turns false.
    EXPECT_TRUE(hud->discounts_enabled());
    EXPECT_FALSE(hud->global_spells_button_visible());
    hud->set_buttons_active(true);
    EXPECT_TRUE(control.buttons["/read_news"]);

    // A switch action without its parameter changes nothing.
    custom("show_global_spells_button", {});
    custom("show_mana_panel", {{"show", "false"}});
    EXPECT_TRUE(hud->global_spells_button_visible());
    EXPECT_FALSE(control.mana_panel);

    // Previews and positions go to the control for the three stats only.
    hud->show_stat_preview("morale", 3);
    // "charm" is not one of the three stats, so it must leave no entry in the maps compared below,
    // and its position reads (0, 0) as if there were no control.
    hud->show_stat_preview("charm", 3);
    hud->show_stat_pending("time_units", 7);
    EXPECT_EQ(control.previews, (std::map<std::string, float>{{"morale", 3}}));
    EXPECT_EQ(control.pending, (std::map<std::string, float>{{"time_units", 7}}));
    control.set_position({100, 200});
    // The answer includes the control's position: (100, 200) plus (7, 8) for the stat and (8, 9)
    // for its icon.
    EXPECT_EQ(hud->stat_position("morale"), orvel::math::Point2<int>(107, 208));
    EXPECT_EQ(hud->stat_icon_position("morale"), orvel::math::Point2<int>(108, 209));
    EXPECT_EQ(hud->stat_position("charm"), orvel::math::Point2<int>(0, 0));
    hud->add_money(5, 1.15f);
    EXPECT_EQ(control.money_steps.size(), 1u);
    scene->on_update(0.25f);
    EXPECT_GT(control.updated, 0.0f);
}

TEST_F(InterfaceObjectTest, HidesNestAndNeedAsManyShows)
{
    ready();
    auto& control = *makers->interface;
    // Hides are counted, so two of them need two shows; after the first show one hide is still
    // open. The count is back at 0 only when they balance.
    show(false);
    show(false);
    EXPECT_FALSE(control.visible());
    show(true);
    EXPECT_FALSE(control.visible());
    show(true);
    EXPECT_TRUE(control.visible());
    EXPECT_EQ(hud->show_count(), 0);
    // Taking the scene out of the game makes the object let go of its control, though the fixture
    // still holds the object itself.
    running.game->remove_object(scene.get());
    EXPECT_FALSE(hud->control());
}

// A hand-made block of the version: buttons off, discounts on, spells and
// mana on.
std::string interface_block(std::int32_t version)
{
    return logic_test::saved([&](orvel::io::OStream& out) {
        out.write_raw32(version);
        out.write_raw32(std::int32_t{0});
        // Version 1 stores buttons, spells and mana, and version 2 puts discounts in between,
        // after the buttons. Version 0 has no flags at all, so the object keeps its defaults.
        if (version >= 1)
            out.write_bool(false);
        if (version >= 2)
            out.write_bool(true);
        if (version >= 1) {
            out.write_bool(true);
            out.write_bool(true);
        }
        // One more flag exists in version 3 alone. A reader that also took it for version 4 would
        // eat into the marker.
        if (version == 3)
            out.write_bool(true);
        // A marker after the block: reading it back intact proves that read() took exactly the
        // bytes of that version, neither more nor fewer.
        out.write_raw32(std::int32_t{0x5151});
    });
}

TEST(SVInterfaceSceneObjectBlocks, VersionsZeroToFourReadAndFiveIsRefused)
{
    for (std::int32_t version = 0; version <= 4; ++version) {
        logic_test::LoadStream load(interface_block(version));
        sv::SVInterfaceSceneObject hud;
        hud.read(load.in);
        std::int32_t end = 0;
        load.in.read_raw32(end);
        EXPECT_EQ(end, 0x5151) << version;
        EXPECT_EQ(hud.buttons_shown(), version == 0) << version;
        EXPECT_EQ(hud.discounts_enabled(), version >= 2) << version;
        // The stored buttons flag is false from version 1 on, yet the spells button reads visible.
        // That flag doesn't mask it the way set_buttons_active(false) does.
        EXPECT_EQ(hud.global_spells_button_visible(), version >= 1) << version;
        EXPECT_EQ(hud.mana_panel_shown(), version >= 1) << version;
    }
    // Block 5 has the same layout as block 4, so the refusal rests on the version number alone.
    logic_test::LoadStream newer(interface_block(5));
    sv::SVInterfaceSceneObject hud;
    EXPECT_THROW(hud.read(newer.in), orvel::io::IOVersionException);

    // The round trip goes into a separate object, with one switch changed and one left at its
    // default, so both a stored change and a stored default are checked.
    sv::SVInterfaceSceneObject written;
    written.enable_discounts(true);
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { written.write(out); });
    logic_test::LoadStream load(bytes);
    sv::SVInterfaceSceneObject back;
    back.read(load.in);
    EXPECT_TRUE(back.discounts_enabled());
    EXPECT_TRUE(back.buttons_shown());
}

} // namespace
