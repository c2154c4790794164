// The second layer's HUD object on a real second-layer scene: the HUD it
// makes and attaches, the actions and custom actions it reacts to (also
// through the action language's delayed records), nested shows and hides,
// the interface mode with a rebuilt window, the forwarded stat operations,
// and its saved blocks written to files.
#include "ash_hollow/hud/HudObjectTown.h"

#include "ash_hollow/AshHollowTestSupport.h"
#include "ash_hollow/hud/AHInterfaceControl.h"
#include "ash_hollow/hud/AHInterfaceMenuAndButtonsControl.h"
#include "ash_hollow/hud/AHInterfaceSceneObject.h"
#include "ash_hollow/hud/panels/InterfaceCurrentTaskControl.h"
#include "ash_hollow/hud/panels/InterfaceExitZoneControl.h"
#include "ash_hollow/hud/panels/InterfaceExitZones.h"
#include "ash_hollow/hud/panels/InterfaceStatValueControl.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/AbstractFactory.h"
#include "orvel/Exception.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/home/InventoryActions.h"
#include "sun_vale/map/MapItemSceneObject.h"
#include "sun_vale/screens/SpellButtonsControl.h"
#include "webstats/WebStatistics.h"
#include "win/debug.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;
namespace logic = orvel::kiln_game::logic;

class AHInterfaceTest : public ::testing::Test
{
protected:
    // Asserting here ends a test before its body runs if the object or its HUD is missing, since
    // the helpers below use both without a check. The pair is container 1 and order 0, the HUD's
    // place, and it must have been attached exactly once.
    void SetUp() override
    {
        ASSERT_TRUE(object);
        ASSERT_TRUE(object->control());
        EXPECT_EQ(std::count(h.first_attached.begin(), h.first_attached.end(), std::pair<int, int>(1, 0)), 1);
    }
    ah::AHInterfaceControl& hud() { return h.hud(); }
    void show(bool flag) { town.send(sv::BoolAction(logic::ActionId("show_interface"), flag)); }
    void plain(const char* id) { h.plain(id); }
    void run_delayed(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values)
    {
        h.run_delayed(name, values);
    }
    // No zones at all counts as disabled. Otherwise the first zone answers for the whole set.
    bool exits_enabled()
    {
        const auto& zones = hud().exit_zones->zones();
        return !zones.empty() && zones.front()->enabled();
    }

    // The order of these members matters: the two references below are bound to parts of h, so h
    // has to be constructed first. Being a reference, object also sees a pointer that h replaces
    // later.
    ash_hollow_test::HudObjectTown h;
    ash_hollow_test::AHTown& town = h.town;
    boost::shared_ptr<ah::AHInterfaceSceneObject>& object = h.object;
};

TEST_F(AHInterfaceTest, TheSceneMakesItAndAttachesTheHudOnceReady)
{
    EXPECT_TRUE(hud().visible());
    EXPECT_EQ(object->mode(), 0);
    // Nothing learned and nothing owned yet: only the tasks button shows.
    EXPECT_TRUE(hud().menu->tasks_button.visible());
    EXPECT_FALSE(hud().menu->spells_button.visible());
    EXPECT_FALSE(hud().menu->inventory_button.visible());
    EXPECT_TRUE(hud().menu->menu_button.visible());
    EXPECT_FALSE(hud().menu->exit_button.visible());
    // The exit zones exist from the start but stay disabled in mode 0; the tests below enable them
    // by visiting a building.
    EXPECT_FALSE(exits_enabled());
}

TEST_F(AHInterfaceTest, ShowsAndHidesNest)
{
    // Hides are counted, not just remembered: after two of them the first show leaves the HUD
    // hidden and the second brings it back, with the count at 0 again.
    show(false);
    show(false);
    show(true);
    EXPECT_FALSE(hud().visible());
    show(true);
    EXPECT_TRUE(hud().visible());
    EXPECT_EQ(object->show_count(), 0);
}

TEST_F(AHInterfaceTest, ScreenRecordsSelectTheirButtonsThroughTheActionLanguage)
{
    // Without a name nothing changes; delayed records act in the next update.
    run_delayed("open_screen", {});
    // The record waits for the next update, so the button is still unselected on the following
    // line. The actions sent through town.custom further down take effect at once.
    run_delayed("open_screen", {{"name", "tasks"}});
    EXPECT_FALSE(hud().menu->tasks_button.is_selected());
    town.update();
    EXPECT_TRUE(hud().menu->tasks_button.is_selected());
    EXPECT_FALSE(hud().menu->inventory_button.is_selected());
    // The name use_spell belongs to the spells button. Selecting it clears the tasks button, so
    // one button at most is selected.
    town.custom("open_screen", {{"name", "use_spell"}});
    EXPECT_FALSE(hud().menu->tasks_button.is_selected());
    EXPECT_TRUE(hud().menu->spells_button.is_selected());
    // An open_screen without a name keeps the present selection, whereas close_screen needs no
    // name to clear it.
    town.custom("open_screen", {});
    EXPECT_TRUE(hud().menu->spells_button.is_selected());
    town.custom("close_screen");
    EXPECT_FALSE(hud().menu->spells_button.is_selected());
}

TEST_F(AHInterfaceTest, ARebuiltWindowGetsANewHudAndTheModeAgain)
{
    // The visit is noted by the action and turned into mode 3 by the update. The object keeps that
    // note, which is what lets a new HUD get the right mode later in this test.
    town.custom("visit_building");
    town.update();
    EXPECT_EQ(object->mode(), 3);
    EXPECT_TRUE(exits_enabled());
    EXPECT_TRUE(hud().menu->exit_button.visible());
    EXPECT_FALSE(hud().menu->menu_button.visible());
    // The old address is kept for comparison only and must not be followed, because the old HUD
    // may be gone after the window is rebuilt.
    ah::AHInterfaceControl* before = object->control().get();

    plain("make_app_window");
    EXPECT_NE(object->control().get(), before);
    // The new HUD on layer 1 and its exit zone on layer 0.
    EXPECT_EQ(town.attached, (std::vector<std::pair<int, int>>{{0, 5}, {1, 0}}));
    // The mode of -1 means that none has been applied to the new HUD yet. It differs from every
    // real mode, so the next update sees a change and sets up the new buttons and zones, even
    // though the building is still the same.
    EXPECT_EQ(object->mode(), -1);
    town.update();
    EXPECT_EQ(object->mode(), 3);
    EXPECT_TRUE(exits_enabled());

    // Closing the building's screen ends the visit, and the next update goes back to mode 0, with
    // the menu button in place of the exit.
    plain("building_screen_closing");
    town.update();
    EXPECT_EQ(object->mode(), 0);
    EXPECT_FALSE(exits_enabled());
    EXPECT_TRUE(hud().menu->menu_button.visible());
}

TEST_F(AHInterfaceTest, TheHiddenObjectModeHidesButtonsAndPanels)
{
    // This is a plain field, so setting it has no effect until an update compares the modes and
    // applies the new one.
    object->hidden_object_mode = true;
    town.update();
    EXPECT_EQ(object->mode(), 1);
    EXPECT_FALSE(hud().menu->tasks_button.visible());
    EXPECT_FALSE(hud().morale_bar->visible());
    EXPECT_FALSE(object->magic_bar_visible());
    // Both switches are turned on while the mode hides the buttons. The mode wins for as long as
    // it lasts; afterwards the update applies the switches again and the buttons return.
    object->show_full_interface(true);
    object->set_buttons_active(true);
    EXPECT_FALSE(hud().menu->tasks_button.visible()) << "the switches do not show them in this mode";
    object->hidden_object_mode = false;
    town.update();
    EXPECT_TRUE(hud().menu->tasks_button.visible());
    EXPECT_TRUE(object->magic_bar_visible());
}

// A search under way inside a building: the board's exit goes with the
// board, since the search's panel has its own; it comes back with the
// building's mode when the search ends.
TEST_F(AHInterfaceTest, ASearchInABuildingTakesTheBoardsExitAway)
{
    town.custom("visit_building");
    town.update();
    ASSERT_EQ(object->mode(), 3);
    ASSERT_TRUE(hud().menu->exit_button.visible());
    // The visit and the search now hold together, and the search takes precedence: mode 1 replaces
    // mode 3.
    object->hidden_object_mode = true;
    town.update();
    EXPECT_EQ(object->mode(), 1);
    EXPECT_FALSE(hud().menu->exit_button.visible());
    EXPECT_FALSE(hud().menu->menu_button.visible());
    EXPECT_FALSE(exits_enabled());
    object->hidden_object_mode = false;
    town.update();
    // No second visit_building was sent. Mode 3 returns because the object still remembers the
    // building after the search.
    EXPECT_EQ(object->mode(), 3);
    EXPECT_TRUE(hud().menu->exit_button.visible());
    EXPECT_TRUE(exits_enabled());
}

TEST_F(AHInterfaceTest, LearningAndOwningShowTheirButtonsAndAreSaved)
{
    // Learning a spell and receiving an item show their buttons as soon as the actions arrive; no
    // update is needed before the checks.
    town.send(sv::make_spell_learned_action("global", "light"));
    town.send(sv::InventoryItemAction(logic::ActionId("inventory_item_added"), "apple"));
    EXPECT_TRUE(hud().menu->spells_button.visible());
    EXPECT_TRUE(hud().menu->inventory_button.visible());
    EXPECT_TRUE(hud().menu->inventory_highlight);
    // The tutorial's switch still hides them.
    object->show_full_interface(false);
    // Availability and the tutorial's switch are separate conditions and a button needs both.
    // Turning the switch on again brings the inventory button back without a new item.
    EXPECT_FALSE(hud().menu->spells_button.visible());
    EXPECT_FALSE(hud().menu->tasks_button.visible());
    object->show_full_interface(true);
    EXPECT_TRUE(hud().menu->inventory_button.visible());

    // The object is written to memory and read into a new one that belongs to no scene and has no
    // HUD. The new one has learned and received nothing itself, so both true answers must come
    // from the saved bytes.
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { object->write(out); });
    logic_test::LoadStream load(bytes);
    ah::AHInterfaceSceneObject back;
    back.read(load.in);
    EXPECT_TRUE(back.spells_available());
    EXPECT_TRUE(back.inventory_available());
}

TEST_F(AHInterfaceTest, SwitchesAndStatOperationsReachTheBarsByName)
{
    town.custom("show_mana_panel", {{"show", "false"}});
    EXPECT_FALSE(object->mana_panel_visible());
    // Without its value the action leaves the panel as it was, which is hidden here.
    town.custom("show_mana_panel", {});
    EXPECT_FALSE(object->mana_panel_shown());
    town.custom("show_mana_panel", {{"show", "true"}});
    EXPECT_TRUE(object->magic_bar_visible());
    // The word yes does not turn the discounts on; the value has to be true.
    town.custom("enable_discounts", {{"enable", "yes"}});
    EXPECT_FALSE(object->discounts_enabled());
    town.custom("enable_discounts", {{"enable", "true"}});
    EXPECT_TRUE(object->discounts_enabled());
    town.custom("show_global_spells_button", {{"show", "true"}});
    EXPECT_TRUE(object->global_spells_button_visible());
    // The spells button's own switch stays on, but it counts as visible only while the buttons are
    // active too. The same call stops the current task panel from taking clicks.
    object->set_buttons_active(false);
    EXPECT_FALSE(object->global_spells_button_visible());
    EXPECT_FALSE(hud().current_task->clickable);
    object->set_buttons_active(true);

    object->show_param_preview("morale", 30);
    // No bar is called charm, so this preview is dropped and must not disturb the morale preview
    // set just before it.
    object->show_value_preview("charm", 30);
    EXPECT_TRUE(hud().morale_bar->preview_visible);
    EXPECT_EQ(hud().morale_bar->preview, 30.0f);
    object->clear_preview("morale");
    EXPECT_FALSE(hud().morale_bar->preview_visible);
    object->show_stat_pending("magic_units", 7);
    EXPECT_TRUE(hud().magic_bar->target_pending);
    // Ending the pending state does not throw the amount away: the magic bar's value becomes the 7
    // that was announced.
    object->hide_stat_pending("magic_units");
    EXPECT_FALSE(hud().magic_bar->target_pending);
    EXPECT_EQ(hud().magic_bar->value, 7.0f);
    EXPECT_EQ(object->stat_position("charm"), orvel::math::Point2<int>(0, 0));
    EXPECT_EQ(object->stat_icon_position("charm"), orvel::math::Point2<int>(0, 0));

    // The shops' previews reach the bars through this object.
    sv::FoodsSceneObject::FoodDataProp food;
    food.morale = 3;
    // A food's preview shows the result and not the gain: the hero's 10 plus the food's 3 gives
    // 13. The hero's morale is therefore set before the preview is asked for.
    town.scene->hero->params.morale = 10;
    object->preview_food(food);
    EXPECT_TRUE(hud().morale_bar->preview_visible);
    EXPECT_EQ(hud().morale_bar->preview, 13.0f);
    object->hide_value_preview("morale");
    EXPECT_FALSE(hud().morale_bar->preview_visible);

    // The effect event carries the stat's name, and only the bar of that name starts playing.
    town.send(sv::GetStatParamEffectEvent(logic::ActionId("get_stat_param_effect"), "morale"));
    EXPECT_TRUE(hud().morale_bar->playing());
    EXPECT_FALSE(hud().magic_bar->playing());
}

TEST_F(AHInterfaceTest, TheFirstFeedSetsTheBarsAndLaterOnesTheirTargets)
{
    ah::AHInterfaceControl& control = hud();
    const float morale = town.scene->hero->params.morale;
    // The scene has already fed the HUD once by now, and that first feed put the hero's morale
    // straight into the shown value, with no run up from zero.
    EXPECT_EQ(control.morale_bar->value, morale);
    EXPECT_EQ(control.morale_bar->limit, town.scene->hero->effective_max_morale());
    town.scene->hero->params.morale = morale + 5;
    // An update of zero seconds passes the new morale on but gives the bar no time to move. Target
    // and value are therefore 5 apart, which shows that a later feed sets only the target.
    town.update(0.0f);
    EXPECT_EQ(control.morale_bar->target, morale + 5);
    EXPECT_EQ(control.morale_bar->value, morale);
}

// A block of the version: buttons off, discounts on, spells on, mana off,
// both availabilities on.
void write_block(orvel::io::OStream& out, std::int32_t version)
{
    // The layout follows the version: 0 has no switches, 1 adds three, 2 puts the discounts
    // between the first two of them, 3 has one more flag at the end which 4 no longer has, and 5
    // ends with the two availabilities. A reader has to take the flags in exactly this order.
    out.write_raw32(version);
    out.write_raw32(std::int32_t{0});
    if (version >= 1) {
        out.write_bool(false);
        if (version >= 2)
            out.write_bool(true);
        out.write_bool(true);
        out.write_bool(false);
        // The test is for equality on purpose: version 3 alone has this flag. Reading it in
        // version 4 would shift everything that follows by one flag.
        if (version == 3)
            out.write_bool(true);
        if (version >= 5) {
            out.write_bool(true);
            out.write_bool(true);
        }
    }
    // A known number after the block shows whether the reader stopped in the right place. One flag
    // too many or too few and the number read back would differ.
    out.write_raw32(std::int32_t{0x5151});
}

TEST(AHInterfaceSceneObjectBlocks, OlderVersionsReadFromFilesAndANewerOneIsRefused)
{
    logic_test::WorkingFolder folder("ash_hollow_interface_blocks");
    for (std::int32_t version = 0; version <= 5; ++version) {
        const auto path = std::filesystem::absolute("interface_" + std::to_string(version) + ".bin");
        ash_hollow_test::saved_file(path, [&](orvel::io::OStream& out) { write_block(out, version); });
        ash_hollow_test::FileLoad load(path);
        ah::AHInterfaceSceneObject object;
        object.read(load.in);
        std::int32_t end = 0;
        load.in.read_raw32(end);
        EXPECT_EQ(end, 0x5151) << version;
        // Version 0 stores no switches, so its object keeps the defaults: buttons and mana panel
        // on, the rest off. From version 1 on the stored values take over, each from the version
        // that introduced it.
        EXPECT_EQ(object.buttons_shown(), version == 0) << version;
        EXPECT_EQ(object.discounts_enabled(), version >= 2) << version;
        EXPECT_EQ(object.global_spells_button_visible(), version >= 1) << version;
        EXPECT_EQ(object.mana_panel_shown(), version == 0) << version;
        EXPECT_EQ(object.spells_available(), version >= 5) << version;
        EXPECT_EQ(object.inventory_available(), version >= 5) << version;
    }
    const auto newer = std::filesystem::absolute("interface_6.bin");
    // Version 6 is one above the newest that can be read. It must be refused with an exception,
    // not read as if it were version 5.
    ash_hollow_test::saved_file(newer, [&](orvel::io::OStream& out) { write_block(out, 6); });
    ash_hollow_test::FileLoad load(newer);
    ah::AHInterfaceSceneObject object;
    EXPECT_THROW(object.read(load.in), orvel::io::IOVersionException);
}

TEST(AHInterfaceSceneObjectRegistration, TheFactoryMakesAndCopiesItWithItsSwitches)
{
    // The factory and the class table are searched by this exact text, including the word class in
    // front, so it has to change together with the class's name or namespace.
    const char* name = "class orvel::kiln_game::ash_hollow::AHInterfaceSceneObject";
    const auto& registered = logic::registered_game_classes();
    EXPECT_NE(std::find(registered.begin(), registered.end(), name), registered.end());
    const logic::GameClass* row = logic::find_game_class(name);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->capability, 3);
    orvel::AbstractFactory* factory = orvel::AbstractFactory::find(name);
    ASSERT_NE(factory, nullptr);
    // The factory hands out untyped pointers. object_of turns one into an object pointer, and the
    // dynamic cast then confirms that the class is the expected one.
    void* made = factory->create();
    auto* object = dynamic_cast<ah::AHInterfaceSceneObject*>(factory->object_of(made));
    ASSERT_NE(object, nullptr);
    // Both switches are moved away from their defaults, so a copy that was merely constructed anew
    // would fail the checks below.
    object->enable_discounts(true);
    object->show_panel_buttons(false);
    // allocate gives raw storage with no object in it, and uninitialized_copy constructs the copy
    // there. object_of may be used on the storage only after that step.
    void* storage = factory->allocate();
    factory->uninitialized_copy(storage, made);
    auto* copy = dynamic_cast<ah::AHInterfaceSceneObject*>(factory->object_of(storage));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->discounts_enabled());
    EXPECT_FALSE(copy->buttons_shown());
    EXPECT_FALSE(copy->control());
    factory->destroy(storage);
    factory->destroy(made);
}

// The hint over a map item is an overlay on the game area: in a window wider
// than the game it took the window's width and reached past the map.
TEST(AHInterfaceHint, TheHintOverlayCoversTheGameAreaNotTheWindow)
{
    ash_hollow_test::HudObjectTown h(ash_hollow_test::hud_default_layout(),
                                     R"(<tasks><set1><tasks tasks="map_items"><map_items items_name="apple"/></tasks></set1></tasks>)");
    // The item's picture is put into the level folder before the resources are loaded; the check
    // for a renderable further down depends on it.
    sun_vale_test::LevelFolder::picture("main", "apple", sun_vale_test::solid(10, 10, 0xffff0000u));
    h.town.scene->scene_resources->load();
    sun_vale_test::load_all(*h.town.scene->scene_resources);
    auto apple = boost::make_shared<sv::MapItemSceneObject>("apple");
    h.town.scene->add_object(apple);
    h.town.custom("activate_task_set", {{"name", "set1"}});
    // Several updates let the activated task set come into force before the map items task is
    // looked up.
    for (int i = 0; i < 3; ++i)
        h.town.update();
    ASSERT_TRUE(h.object->current_map_items_task());
    ASSERT_TRUE(apple->renderable());

    orvel::kiln::Control* hint = nullptr;
    // The hint is handed over through an attach action, so a handler catches it there. The cast
    // relies on the action's id alone, and container 1 with order 0 picks the hint out from other
    // attached controls.
    h.town.running.session->dispatcher().register_handler(
        logic::ActionId("attach_control"), [&hint](const logic::BaseAction& a) {
            const auto& attach = static_cast<const orvel::kiln_game::AttachControlEvent&>(a);
            if (attach.container == 1 && attach.order == 0)
                hint = attach.control;
        });
    auto& app = h.town.level.app;
    // The window is 1280 wide and the game area 1024, so an overlay that took the window's size
    // would be 256 too wide. The heights are equal, which leaves the width to tell the two apart.
    app.mWidth = 1280;
    app.mHeight = 768;
    app.mFullSizeWidth = 1024;
    app.mFullSizeHeight = 768;
    h.object->on_hint({0, 0});
    // The sizes are cleared before the checks, because a failed assertion leaves the test at once
    // and would skip anything placed after it.
    app.mFullSizeWidth = 0;
    app.mFullSizeHeight = 0;
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->dimensions(), (orvel::math::Dimensions2<int>{1024, 768}));
}

// Which map item the hint points at is drawn from the game's generator, which
// a demo seeds: one seed draws the same item whatever the C library's own
// generator holds, and the seeds between them reach every item.
TEST(AHInterfaceHint, TheHintedItemIsDrawnFromTheGeneratorADemoSeeds)
{
    const std::vector<std::string> names{"apple", "pear", "plum"};
    ash_hollow_test::HudObjectTown h(
        ash_hollow_test::hud_default_layout(),
        R"(<tasks><set1><tasks tasks="map_items"><map_items items_name="apple; pear; plum"/></tasks></set1></tasks>)");
    for (const std::string& name : names)
        sun_vale_test::LevelFolder::picture("main", name, sun_vale_test::solid(10, 10, 0xffff0000u));
    h.town.scene->scene_resources->load();
    sun_vale_test::load_all(*h.town.scene->scene_resources);
    for (const std::string& name : names)
        h.town.scene->add_object(boost::make_shared<sv::MapItemSceneObject>(name));
    h.town.custom("activate_task_set", {{"name", "set1"}});
    for (int i = 0; i < 3; ++i)
        h.town.update();
    ASSERT_TRUE(h.object->current_map_items_task());

    // Both generators are seeded right before the hint, so the draw depends on nothing that ran
    // earlier. The item is read from the newest statistics event: the searched text is 17
    // characters long and the name is whatever follows it. An event of another kind gives an empty
    // string.
    const auto hinted = [&h](unsigned seed, unsigned library_seed) {
        std::srand(library_seed);
        platform::srand(seed);
        h.object->on_hint({0, 0});
        const std::string event = WebStatistics::instance().queued_events().back();
        const std::string::size_type at = event.find("&value=hint&item=");
        return at == std::string::npos ? std::string() : event.substr(at + 17);
    };
    std::set<std::string> reached;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const std::string first = hinted(seed, 1);
        // The second call repeats the game's seed but changes the library's: for seed 1 that is
        // 8919 instead of 1. A draw that used the library's generator could then give a different
        // item.
        EXPECT_EQ(hinted(seed, 1000 + seed * 7919), first) << "seed " << seed;
        reached.insert(first);
    }
    // Comparing whole sets checks two things: the twelve seeds reach all three items, and no empty
    // or unknown name was ever returned.
    EXPECT_EQ(reached, std::set<std::string>(names.begin(), names.end()));
}

} // namespace
