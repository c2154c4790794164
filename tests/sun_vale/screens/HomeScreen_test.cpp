// The home screen: sleeping, relaxing, the upgrade window and the kitchen.
#include "sun_vale/characters/SubjectFixture.h"
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/catalogues/SuperMarketSceneObject.h"
#include "sun_vale/home/SVHomeUpgradeSceneObject.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/characters/SubjectColor.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/screens/HomeKitchenControl.h"
#include "sun_vale/screens/HomeRepairControl.h"
#include "sun_vale/screens/HomeScreenControl.h"
#include "sun_vale/screens/HomeUpgradeControl.h"
#include "sun_vale/screens/TrophyRoomView.h"
#include "sun_vale/screens/shops/ColorCustomizerControl.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// Each level has its own wording for the progress text, so the expected strings also reveal which
// level the window is showing.
const char* const home_screen_texts = R"(<root>
    <common no_need_to_relax="No need" not_enough_time_units="No time" all_upgrades_maked="All made"
            not_enough_money="No money" already_eaten="Eaten" price="%price% coins"/>
    <home_upgrades_info level_1="%upgraded% of %total%" level_2="%upgraded% / %total%"/>
    <home_kitchen potions_count="x%count%" already_eaten="Eaten: a potion is the meal"/>
</root>)";

// Level 0 needs three items and level 1 a single one, which keeps the climb to the end short. The
// furniture mixes gains with losses, so the relax tests can tell a plain sum from one that drops
// negative values.
const char* const home_screen_more = R"(<home><upgrades>
    <level_0 upgrade_items="roof; door; well"><roof price="30"/><door price="10"/><well price="10"/></level_0>
    <level_1 upgrade_items="tower"><tower price="5"/></level_1>
</upgrades></home>
<super_market groups="alchim"><alchim items="green; red">
    <green morale="10" time_units="2" magic_units="5"/><red morale="0" time_units="1" magic_units="4"/>
</alchim></super_market>
<furnitures groups="shop"><shop furnitures="bed; lamp"><bed morale="5" magic="-2"/><lamp morale="-1" magic="3"/></shop></furnitures>)";

// Holds the town, the catalogue objects and the host that records what a screen asks for. A test
// opens its screen after setting up the state it needs.
struct Home
{
    Home() : town("", "", home_screen_more)
    {
        // All three objects are in the scene before the update, and the hero's starting numbers
        // are written after it.
        for (const auto& object : std::vector<boost::shared_ptr<orvel::kiln_game::logic::BaseSceneObject>>{
                 upgrades, market, furnitures})
            town.scene->add_object(object);
        town.update();
        town.hero->params.time_units = 50;
        town.hero->params.morale = 10;
        town.hero->params.magic_units = 10;
        town.hero->params.money = 100;
        town.scene->not_eat_alarm_day = town.scene->days;
        // Repair is left out on purpose of the enabled functions, so a test can see its button
        // disabled beside an enabled one.
        upgrades->enabled_functions = {"upgrade", "kitchen"};
    }
    // Returns a new screen on every call, bound to the shared host. The screen gets a raw pointer
    // to the scene, so it must not be used after this Home is gone.
    boost::shared_ptr<sv::HomeScreenControl> open()
    {
        auto screen = boost::make_shared<sv::HomeScreenControl>(town.scene.get());
        host.bind(*screen);
        return screen;
    }

    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design{"<root/>", home_screen_texts};
    boost::shared_ptr<sv::SVHomeUpgradeSceneObject> upgrades = boost::make_shared<sv::SVHomeUpgradeSceneObject>();
    boost::shared_ptr<sv::SuperMarketSceneObject> market = boost::make_shared<sv::SuperMarketSceneObject>();
    boost::shared_ptr<sv::FurnituresSceneObject> furnitures = boost::make_shared<sv::FurnituresSceneObject>();
    sun_vale_test::RecordingHost host;
};

} // namespace

// Unused time is not lost without trace: the 12 units move to leftover_time_units and the running
// count goes to zero. The screen also asks once to be closed.
TEST(HomeScreen, SleepEndsTheDayWithTheLeftoverUnits)
{
    Home home;
    const auto screen = home.open();
    EXPECT_EQ(screen->building_name(), "dom");
    home.town.hero->params.time_units = 12;
    std::vector<std::string> actions;
    sun_vale_test::record_actions(home.town.running.session->dispatcher(), {"sleepped"}, actions);
    screen->sleep();
    EXPECT_FLOAT_EQ(home.town.hero->leftover_time_units, 12.0f);
    EXPECT_FLOAT_EQ(home.town.hero->params.time_units, 0.0f);
    EXPECT_EQ(home.host.closes, 1);
    EXPECT_EQ(actions, (std::vector<std::string>{"sleepped"}));
}

// Runs relax() over a table that separates its two refusals, no time left and nothing to gain,
// from the cases where it goes ahead with a reduced cost or gain.
TEST(HomeScreen, RelaxRefusesOrProceedsByTheRules)
{
    struct Case
    {
        float time_units, morale, magic;
        bool lamp;
        // An empty string means that relax() showed no message, and so that it went ahead.
        const wchar_t* message;
        float time_after, morale_after, magic_after;
        // Expected numbers of get_stat_param_effect reports, one field for morale and one for
        // magic. A stat already at its top adds none.
        std::size_t morale_effects, magic_effects;
    };
    // Morale gain: relax_value 20; with the lamp 19 and 3 magic.
    const Case cases[] = {
        {3, 10, 10, false, L"", 0, 30, 10, 1, 0},
        {0, 10, 10, false, L"No time", 0, 10, 10, 0, 0},
        {50, 100, 10, false, L"No need", 50, 100, 10, 0, 0},
        {50, 100, 10, true, L"", 30, 100, 13, 0, 1},
        {50, 95, 100, false, L"", 30, 100, 100, 1, 0},
    };
    for (const Case& c : cases) {
        // A fresh home per row. The rows show a cost of 20 units, 50 to 30, yet 3 units are enough
        // to relax and simply drop to 0. In the fourth row morale is full, but the lamp's 3 magic
        // still make it worthwhile; in the last, 95 + 20 stops at 100.
        Home home;
        if (c.lamp)
            home.furnitures->owned_items["shop"].insert("lamp");
        const auto screen = home.open();
        sv::HeroParams& params = home.town.hero->params;
        params.time_units = c.time_units;
        params.morale = c.morale;
        params.magic_units = c.magic;
        // Reports sent while the home was being set up are already in the town's log, so the check
        // below uses the difference from this count.
        const std::size_t effects_before = home.town.count("get_stat_param_effect");
        std::vector<std::string> actions;
        sun_vale_test::record_actions(home.town.running.session->dispatcher(), {"relaxed"}, actions);
        screen->relax();
        const std::wstring shown = home.host.messages.empty() ? L"" : home.host.messages.back();
        EXPECT_EQ(shown, c.message) << c.time_units << "/" << c.morale;
        EXPECT_FLOAT_EQ(params.time_units, c.time_after) << c.time_units << "/" << c.morale;
        EXPECT_FLOAT_EQ(params.morale, c.morale_after) << c.time_units << "/" << c.morale;
        EXPECT_FLOAT_EQ(params.magic_units, c.magic_after) << c.time_units << "/" << c.morale;
        // The log is counted by id alone, so the two expected numbers are compared as a sum.
        EXPECT_EQ(home.town.count("get_stat_param_effect") - effects_before, c.morale_effects + c.magic_effects);
        // The relaxed action must go out exactly once on success and not at all after a refusal.
        EXPECT_EQ(actions.size(), std::wstring(c.message).empty() ? 1u : 0u);
    }
}

// The two gains treat losses differently. Morale takes the plain sum, 20 + 5 - 1 = 24, while magic
// skips the bed's -2 and keeps the lamp's 3, where a plain sum would give 1.
TEST(HomeScreen, RelaxGainsCountEveryFurnitureMoraleAndOnlyPositiveMagic)
{
    Home home;
    home.furnitures->owned_items["shop"] = {"bed", "lamp"};
    EXPECT_FLOAT_EQ(sv::HomeScreenControl::relax_morale_gain(*home.town.scene, 20), 24.0f);
    EXPECT_FLOAT_EQ(sv::HomeScreenControl::relax_magic_gain(*home.town.scene), 3.0f);
}

// Walks the upgrade window through both levels to the end. The steps depend on one another, as
// money, level and made items carry on from one purchase to the next.
TEST(HomeScreen, BuyingTheLastItemOfALevelAdvancesItAndSendsHomeUpgrade)
{
    Home home;
    const auto screen = home.open();
    sv::HomeUpgradeControl& window = *screen->upgrade_control();
    ASSERT_EQ(window.buttons().size(), 3u);
    EXPECT_EQ(window.info_text(), L"0 of 3");
    window.buy("door");
    EXPECT_FLOAT_EQ(home.town.hero->params.money, 90.0f);
    // The purchase takes effect at once, but the window's buttons and text follow in the next
    // update.
    EXPECT_TRUE(window.rebuild_pending());
    window.on_update(0.1f);
    EXPECT_EQ(window.info_text(), L"1 of 3");
    // Skins follow the catalogue's order: roof comes first and is still to be made, door comes
    // second and now has the upgraded look.
    EXPECT_EQ(window.skins().front(), screen->holder_name() + "/upgrade/window/button_skin");
    EXPECT_EQ(*std::next(window.skins().begin()), screen->holder_name() + "/upgrade/window/button_skin_upgraded");
    window.buy("door");
    EXPECT_FLOAT_EQ(home.town.hero->params.money, 90.0f) << "made once only";

    // One less than the roof's price of 30, so the refusal must leave the money and the level as
    // they were.
    home.town.hero->params.money = 29;
    window.buy("roof");
    EXPECT_EQ(home.host.messages.back(), L"No money");
    EXPECT_FLOAT_EQ(home.town.hero->params.money, 29.0f);
    EXPECT_EQ(home.upgrades->level, 0);
    // Exactly 30 + 10 for the roof and the well, the two items level 0 still lacks. The second
    // purchase completes the level.
    home.town.hero->params.money = 40;
    window.buy("roof");
    window.buy("well");
    EXPECT_FLOAT_EQ(home.town.hero->params.money, 0.0f) << "exactly the price buys";
    EXPECT_EQ(home.upgrades->level, 1);
    EXPECT_EQ(home.town.count("home_upgrade"), 0u) << "not on the town's log list";
    window.on_update(0.1f);
    // After the update the window lists level 1, with its single tower and its own wording.
    ASSERT_EQ(window.buttons().size(), 1u);
    EXPECT_EQ(window.info_text(), L"0 / 1");

    std::vector<std::string> actions;
    // Recording starts here, after level 0 was completed, so the list holds just what the tower
    // sends.
    sun_vale_test::record_actions(home.town.running.session->dispatcher(), {"home_upgrade"}, actions);
    screen->show_upgrade();
    home.town.hero->params.money = 5;
    window.buy("tower");
    EXPECT_EQ(actions, (std::vector<std::string>{"home_upgrade"}));
    EXPECT_EQ(home.host.messages.back(), L"All made");
    // Opening the window turned the host's back control off, and buying the last item turned it on
    // again, so the window closed by itself.
    EXPECT_EQ(home.host.back_states, (std::vector<bool>{false, true}));
    window.on_update(0.1f);
    EXPECT_TRUE(window.buttons().empty());
    EXPECT_EQ(window.info_text(), L"");
    // With nothing left to make, the request ends in a message. The count of back states staying
    // at 2 shows that the window did not open.
    screen->show_upgrade();
    EXPECT_EQ(home.host.messages.back(), L"All made");
    EXPECT_EQ(home.host.back_states.size(), 2u) << "nothing opens";
}

// Follows two green potions from stock to empty, with the refusals in between. A potion obeys the
// same daily rule as a meal.
TEST(HomeScreen, KitchenPotionsAreTheDaysMeal)
{
    Home home;
    home.market->stock["alchim"]["green"] = 2;
    home.town.hero->params.ate_today = false;
    home.town.hero->params.time_units = 1;
    home.town.hero->params.morale = 100;
    const auto screen = home.open();
    sv::HomeKitchenControl& kitchen = *screen->kitchen_control();
    // Red has no stock, so it gets no count although the catalogue lists it.
    ASSERT_EQ(kitchen.counts().size(), 1u);
    EXPECT_EQ(kitchen.counts().front().second, L"x2");
    std::vector<std::string> effects;
    // A handler of its own is used because the test needs the stat's name, not just the action's
    // id. The cast relies on this id being sent with a GetStatParamEffectEvent.
    home.town.running.session->dispatcher().register_handler(
        orvel::kiln_game::logic::ActionId("get_stat_param_effect"),
        [&effects](const orvel::kiln_game::logic::BaseAction& a) {
            effects.push_back(static_cast<const sv::GetStatParamEffectEvent&>(a).name);
        });
    // Morale starts at 100, so the potion's 10 morale brings no report, while magic goes from 10
    // to 15. The cost of 2 time units takes the single one left and stops at 0.
    kitchen.drink_potion("alchim", "green");
    EXPECT_EQ(effects, (std::vector<std::string>{"magic_units"})) << "morale is full";
    EXPECT_FLOAT_EQ(home.town.hero->params.magic_units, 15.0f);
    EXPECT_FLOAT_EQ(home.town.hero->params.time_units, 0.0f) << "1 unit may drink a potion of 2";
    EXPECT_TRUE(home.town.hero->params.ate_today);
    EXPECT_EQ(home.market->stock_count("alchim", "green"), 1);
    kitchen.on_update(0.1f);
    EXPECT_EQ(kitchen.counts().front().second, L"x1");

    home.town.hero->params.time_units = 10;
    // There is time again, so the refusal comes from the meal already taken, and the stock must
    // not shrink.
    kitchen.drink_potion("alchim", "green");
    EXPECT_EQ(home.host.messages.back(), L"Eaten: a potion is the meal") << "the kitchen says why";
    EXPECT_EQ(home.market->stock_count("alchim", "green"), 1);
    home.town.hero->params.ate_today = false;
    // Now the meal is allowed but no time is left, which isolates the other refusal. One unit was
    // enough earlier; zero is not.
    home.town.hero->params.time_units = 0;
    kitchen.drink_potion("alchim", "green");
    EXPECT_EQ(home.host.messages.back(), L"No time");
    home.town.hero->params.time_units = 10;
    // Uses up the last potion. Its count disappears after the update rather than staying as x0.
    kitchen.drink_potion("alchim", "green");
    kitchen.on_update(0.1f);
    EXPECT_TRUE(kitchen.counts().empty());
}

TEST(HomeScreen, WindowsSlideAndTheKitchenPictureIsChosen)
{
    Home home;
    const auto screen = home.open();
    // Follows the fixture's enabled functions, which name upgrade and kitchen but not repair.
    EXPECT_TRUE(screen->button("upgrade")->enabled());
    EXPECT_FALSE(screen->button("repair")->enabled());
    screen->show_kitchen();
    EXPECT_TRUE(screen->kitchen_open());
    // The kitchen slides in while the sleep button slides out, so an open window takes the place
    // of the main buttons.
    EXPECT_TRUE(screen->slides().is_showing("kitchen_control"));
    EXPECT_TRUE(screen->slides().is_hiding("sleep"));
    // The host records false when a window opens and true once back() has returned to the main
    // view.
    EXPECT_EQ(home.host.back_states, (std::vector<bool>{false}));
    screen->back();
    EXPECT_FALSE(screen->kitchen_open());
    EXPECT_EQ(home.host.back_states, (std::vector<bool>{false, true}));
}

TEST(HomeScreen, EscapeClosesOnlyWhenNoChildTookTheKey)
{
    Home home;
    const auto screen = home.open();
    orvel::kiln::Input input;
    const orvel::kiln::KeyPressEvent escape(input, 27);
    // The screen asks the host to close it and yet reports the key as not taken.
    EXPECT_FALSE(bool(screen->handle(escape)));
    EXPECT_EQ(home.host.closes, 1);
    const orvel::kiln::KeyPressEvent taken(input, 27);
    // Marks the event as already handled, as a child control would. The close count has to stay at
    // 1.
    taken.set_handled(1);
    screen->handle(taken);
    EXPECT_EQ(home.host.closes, 1);
}

namespace {

// Turns colours into text with two decimals, so whole lists compare with one equality, tiny float
// differences do not matter and a failure prints readable values.
std::vector<std::string> home_repair_texts(const std::vector<sv::SubjectColor>& colors)
{
    std::vector<std::string> texts;
    for (const auto& color : colors)
        texts.push_back(sv::format_color_channels(color));
    return texts;
}

// Reads the shirt's current colours from the picture. Called before and after an edit, it shows
// whether a cancel restored them.
std::vector<std::string> home_repair_colors(const sv::SubjectImage& image)
{
    std::vector<sv::SubjectColor> colors;
    image.part_colors("shirt", colors);
    return home_repair_texts(colors);
}

// The home whose interior is the doll's picture with one repair group, the
// shirt, showing the given design. The doll's world installs a property
// selecter of its own, so the screens read default designs.
struct RepairHome
{
    // The repair group and the starting design are set before a test opens its screen, so the
    // repair window finds both in place.
    explicit RepairHome(std::int32_t design)
    {
        home.upgrades->repair_part_names = {"shirt"};
        // The result is kept for the test to assert on, since a fatal gtest assertion cannot be
        // used in a constructor.
        created = interior.create(character_test::kid_folder, "doll", "kid", &kid.loader);
        interior.set_part_set("shirt", design);
    }

    // Declared first because interior refers to an image inside it; the reference is bound while
    // the later members are being initialised.
    Home home;
    character_test::KidSubject kid;
    sv::SubjectImage& interior = home.upgrades->home_image;
    bool created = false;
};

} // namespace

TEST(HomeScreen, ACancelledRepairRestoresTheHomeExactly)
{
    RepairHome repair(0);
    ASSERT_TRUE(repair.created);
    Home& home = repair.home;
    sv::SubjectImage& interior = repair.interior;
    // Sets colours by hand, so that a cancel which restored the design but reset its colours would
    // be caught by the comparison.
    interior.set_part_colors("shirt", {sv::SubjectColor(0.3f, 0.1f, 0.2f), sv::SubjectColor(0.6f, 0.0f, 0.4f)});
    const std::vector<std::string> before = home_repair_colors(interior);
    // Two empty lists would compare equal, so the starting colours must exist for the later checks
    // to mean anything.
    ASSERT_FALSE(before.empty());

    const auto screen = home.open();
    sv::HomeRepairGroupsControl& groups = screen->repair_control()->groups();
    ASSERT_EQ(groups.group_buttons().size(), 1u);
    groups.select_group("shirt");
    ASSERT_EQ(groups.part_buttons().size(), 2u);
    // Part names count from one while design numbers count from zero: shirt_2 is design 1.
    groups.select_part("shirt_2");
    EXPECT_EQ(interior.part_set("shirt"), 1) << "the design shows at once";
    // Takes back both the design and the colours, and drops the chosen part while the group stays
    // selected.
    groups.cancel();
    EXPECT_EQ(interior.part_set("shirt"), 0);
    EXPECT_EQ(home_repair_colors(interior), before);
    EXPECT_EQ(groups.selected_part(), "");
    EXPECT_EQ(groups.selected_group(), "shirt") << "back at the design list";

    // A second choice while editing: cancel restores the first choice.
    groups.select_part("shirt_2");
    // Taken after choosing shirt_2 again, this is the state that a cancel must bring back once
    // shirt_1 has been tried on top of it.
    const std::vector<std::string> second = home_repair_colors(interior);
    groups.select_part("shirt_1");
    groups.cancel();
    EXPECT_EQ(interior.part_set("shirt"), 1);
    EXPECT_EQ(home_repair_colors(interior), second);

    std::vector<std::string> actions;
    sun_vale_test::record_actions(home.town.running.session->dispatcher(), {"home_repaired"}, actions);
    // The picture is at design 1 here, so ending at 0 shows that apply() kept the new choice.
    groups.select_part("shirt_1");
    groups.apply();
    EXPECT_EQ(actions, (std::vector<std::string>{"home_repaired"}));
    EXPECT_EQ(interior.part_set("shirt"), 0) << "applied";
    // With no part being edited, back() leaves the group itself and clears its list of designs.
    groups.back();
    EXPECT_EQ(groups.selected_group(), "");
    EXPECT_TRUE(groups.part_buttons().empty());
}

// The picture starts on design 1 and the test picks shirt_1, design 0. The palette must therefore
// follow the chosen design and not the one shown at the start.
TEST(HomeScreen, TheRepairOffersTheChosenDesignsPaletteOneRowPerColourLayer)
{
    RepairHome repair(1);
    ASSERT_TRUE(repair.created);
    sv::SubjectImage& interior = repair.interior;
    interior.set_part_colors("shirt", {sv::SubjectColor(0.3f, 0.1f, 0.2f)});
    // Installs the global customizer maker for this test and clears it on destruction, so later
    // tests do not inherit it even when an ASSERT leaves early.
    struct Maker
    {
        Maker() { sv::install_color_customizer_maker(); }
        ~Maker() { sv::color_customizer_maker() = {}; }
    } maker;
    // Opened after the maker is in place, because the repair window gets its customizer through
    // it. Being declared later, the screen is also destroyed before the maker is cleared.
    const auto screen = repair.home.open();
    const auto customizer =
        boost::dynamic_pointer_cast<sv::ColorCustomizerControl>(screen->repair_control()->customizer());
    ASSERT_TRUE(customizer);
    sv::HomeRepairGroupsControl& groups = screen->repair_control()->groups();
    groups.select_group("shirt");
    groups.select_part("shirt_1");
    // One colour row for each of the design's four layers, which bounds the loop below.
    ASSERT_EQ(customizer->color_sets().size(), 4u);
    for (std::int32_t layer = 0; layer < 4; ++layer) {
        std::vector<sv::SubjectColor> row;
        for (const sv::ColorElement& element : customizer->color_sets()[std::size_t(layer)])
            row.push_back(element.color);
        // Compares each row with the picture's default colours for design 0 and that layer, in the
        // same order.
        EXPECT_EQ(home_repair_texts(row), home_repair_texts(interior.default_part_colors("shirt", 0, layer)))
            << "layer " << layer;
    }
    // Fixes the first layer to literal values, so the loop above cannot pass merely because both
    // sides were empty.
    EXPECT_EQ(home_repair_texts(interior.default_part_colors("shirt", 0, 0)),
              (std::vector<std::string>{"0.50; 0.00; 0.50", "0.00; 0.00; 0.00"}));
    EXPECT_EQ(customizer->slot_colors(), home_repair_colors(interior))
        << "the slots show the picture's colours";
    EXPECT_TRUE(customizer->visible());
}

namespace {

// A room without any behaviour: the test sets the closed flag and runs the stored callback itself,
// which lets it check the two steps of closing apart.
class HomeTrophyRoom : public sv::TrophyRoomView
{
public:
    bool is_closed() const override { return closed; }
    // Keeps the screen's callback for the test to call; the stub never runs it on its own.
    void set_close_callback(const boost::function<void()>& callback) override { on_close = callback; }
    bool closed = false;
    boost::function<void()> on_close;
};

} // namespace

TEST(HomeScreen, TheTrophyRoomOpensModallyAndIsDroppedOnceClosed)
{
    // The layer's hooks, installed by tests before this one, made a real room.
    sv::trophy_room_maker() = {};
    Home home;
    const auto screen = home.open();
    // No room installed: the button opens nothing.
    screen->show_trophy_room();
    // The maker was cleared above, so the button finds nothing to build and leaves the screen
    // without a room.
    EXPECT_FALSE(screen->trophy_room());

    boost::shared_ptr<HomeTrophyRoom> made;
    // Stores the room in the local variable as well as returning it, so the test can act on the
    // same object the screen holds. The lambda refers to that local, hence the reset at the end of
    // the test.
    sv::trophy_room_maker() = [&made](sv::Scene&) {
        made = boost::make_shared<HomeTrophyRoom>();
        return made;
    };
    std::vector<std::string> actions;
    sun_vale_test::record_actions(home.town.running.session->dispatcher(),
                                  {"attach_control", "push_modal_state", "pop_modal_state"}, actions);
    screen->show_trophy_room();
    ASSERT_TRUE(made);
    EXPECT_EQ(screen->trophy_room(), made);
    // The room is attached first and then made modal.
    EXPECT_EQ(actions, (std::vector<std::string>{"attach_control", "push_modal_state"}));
    // The callback ends the modal state, while the closed flag is what the screen looks at later.
    made->on_close();
    made->closed = true;
    EXPECT_EQ(actions.back(), "pop_modal_state");
    // The screen drops its pointer during the update, once the room says it is closed, and not
    // inside the close callback.
    screen->on_update(0.1f);
    EXPECT_FALSE(screen->trophy_room());
    sv::trophy_room_maker() = {};
}
