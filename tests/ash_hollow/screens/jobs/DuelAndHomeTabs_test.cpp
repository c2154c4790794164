// The one-button tabs: the button's place from the page's design, the duel
// that opens (after waiting for its resources) before the building screen
// under it closes,
// and the sleep that sets the day's time units aside once.
#include "JobsTestSupport.h"

#include "ash_hollow/scene/LayerScreenMakers.h"
#include "ash_hollow/screens/building/BuildingScreenMakers.h"
#include "ash_hollow/home/screen/AHHomeScreenControl.h"
#include "ash_hollow/screens/jobs/DuelTabControl.h"
#include "ash_hollow/screens/game/AHDuelScreenControl.h"
#include "ash_hollow/screens/jobs/HomeTabControl.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/duel/DrawSpellControl.h"
#include "sun_vale/duel/DuelOpponentsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/info/SpellsBookControl.h"
#include "sun_vale/info/SpellsBookView.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;
using ash_hollow_test::WorkPlace;
using Log = std::vector<std::string>;

// Puts the duel screen's maker back when the test ends.
struct DuelMakerScope
{
    // The maker is one shared by all tests, so the old one is saved before it is replaced. The new
    // one counts its calls and returns an empty control, so that a test can see a duel open
    // without the real screen. It keeps a pointer to this scope, which must therefore stay in
    // place for as long as the maker is installed.
    DuelMakerScope() : saved(ah::layer_duel_screen_maker())
    {
        ah::layer_duel_screen_maker() = [this](sv::Scene*) {
            ++made;
            return boost::make_shared<orvel::kiln::Control>();
        };
    }
    ~DuelMakerScope() { ah::layer_duel_screen_maker() = saved; }
    sv::DuelScreenMaker saved;
    int made = 0;
};

TEST(DuelTabControl, ItsButtonSpansThePageLessTwentyEachSideAtTwentyTwenty)
{
    WorkPlace at;
    // The page takes its place and size from the design, and the button its width from the page:
    // 300 - 2 x 20 = 260.
    ah::DuelTabControl duel(at.town.scene.get());
    EXPECT_EQ(duel.position(), (orvel::math::Point2<int>(5, 5)));
    EXPECT_EQ(duel.dimensions(), (orvel::math::Dimensions2<int>(300, 200)));
    EXPECT_EQ(duel.button().dimensions(), (orvel::math::Dimensions2<int>(260, 25)));
    EXPECT_EQ(duel.button().position(), (orvel::math::Point2<int>(20, 20)));
    EXPECT_EQ(duel.button().caption(), "Begin Duel");
    EXPECT_EQ(duel.button().parent(), &duel);
    // A button that followed the page would now be 460 wide.
    duel.set_dimensions({500, 200});
    EXPECT_EQ(duel.button().dimensions().width, 260) << "measured once";
}

// A duel page whose design places its button shows that one, with the
// language's label, in place of the plain grey one.
TEST(DuelTabControl, APageDesignedWithAButtonShowsItInPlaceOfThePlainOne)
{
    std::string design = ash_hollow_test::work_design_xml();
    const std::string plain = R"(<duel position="5; 5" dimensions="300; 200"/>)";
    // The search text must match the support design's duel line to the letter: if it were not
    // found, replace would throw std::out_of_range.
    design.replace(design.find(plain), plain.size(),
                   R"(<duel position="5; 5" dimensions="300; 200"><button position="40; 60" dimensions="200; 48">)"
                   R"(<back normal_image="button"/><text normal_position="10; 10"/></button></duel>)");
    std::string texts = ash_hollow_test::work_texts_xml();
    // The 7 is the length of the closing root tag. The last one is replaced by the label's section
    // and a new closing tag, so the texts stay one well-formed document.
    texts.replace(texts.rfind("</root>"), 7,
                  R"(<gui><game_screens><duel><button label="To the duel!"/></duel></game_screens></gui></root>)");
    WorkPlace at("clerk", design, texts);
    ah::DuelTabControl duel(at.town.scene.get());
    ASSERT_NE(duel.designed_button(), nullptr);
    // The plain button still exists and is only hidden, so button() can be called with either
    // design.
    EXPECT_FALSE(duel.button().visible()) << "the plain button";
    EXPECT_EQ(duel.designed_button()->parent(), &duel);
    EXPECT_EQ(duel.designed_button()->position(), (orvel::math::Point2<int>(40, 60)));
    EXPECT_EQ(duel.designed_button()->dimensions(), (orvel::math::Dimensions2<int>(200, 48)));
    EXPECT_GE(duel.designed_button()->spot_count(), 2u);

    // The same design leaves the home page alone, so here the plain button stays in use.
    ah::HomeTabControl home(at.town.scene.get());
    EXPECT_EQ(home.designed_button(), nullptr) << "its design places no button";
    EXPECT_TRUE(home.button().visible());
}

TEST(DuelTabControl, BeginDuelOpensTheDuelAfterItsResourcesThenClosesTheBuildingScreen)
{
    WorkPlace at;
    // Declared before the press, so that the tab's duel comes from the counting maker.
    DuelMakerScope maker;
    sv::DuelOpponentsSceneObject& opponents = *at.town.scene->duel_opponents;
    opponents.opponent_names = {"brute"};
    opponents.opponents["brute"] = boost::make_shared<sv::DuelOpponentsSceneObject::OpponentDataProp>();
    opponents.regular_index = 0;
    // The load must not have happened yet, or the check after the press would prove nothing.
    ASSERT_FALSE(opponents.delay_loaded());
    ASSERT_TRUE(at.town.scene->spells);
    // 10 is all that fire needs to be learned; with no learned spell the tab would refuse to open
    // the duel.
    at.town.scene->spells->learn_progress["duel"]["fire"] = 10;
    at.town.log.clear();
    at.town.attached.clear();
    auto duel = boost::make_shared<ah::DuelTabControl>(at.town.scene.get());
    // The tab needs its window, for that is what it asks to close once the duel is open.
    at.window.add_tab("duel", duel);
    at.take_log();
    duel->button().callback()();
    // There are two logs: the window notes its closing at once, while the town's own log gets its
    // entry only from the update further down.
    EXPECT_EQ(at.take_log(), Log{"close"}) << "the building screen under the duel";
    EXPECT_EQ(maker.made, 1);
    EXPECT_TRUE(opponents.delay_loaded()) << "the load was waited for";
    EXPECT_FALSE(opponents.preload_running()) << "joined";
    EXPECT_TRUE(opponents.duel_control());
    // One control was attached to the town by the press, counted from the clearing above.
    EXPECT_EQ(at.town.attached.size(), 1u);
    EXPECT_TRUE(at.town.log.empty()) << "the screen closes at the next update";
    at.town.update();
    EXPECT_EQ(at.town.log, Log{"close_screen"});
}

// Without a duel spell to cast, the duel could only be left through the game
// menu: the tab keeps the player out and says where spells are learned.
TEST(DuelTabControl, WithoutALearnedDuelSpellItOpensNoDuelAndKeepsTheBuildingScreen)
{
    // Three ways of having no spell to duel with. Fire at 9 is one short of its 10, and the shield
    // is fully learned at 5 but does not count, as it cannot win a duel by itself.
    const struct
    {
        const char* name;
        std::vector<std::pair<std::string, float>> learned;
    } cases[] = {
        {"nothing learned", {}},
        {"half learned", {{"fire", 9}}},
        {"only a shield", {{"shit", 5}}},
    };
    for (const auto& c : cases) {
        WorkPlace at;
        DuelMakerScope maker;
        sv::DuelOpponentsSceneObject& opponents = *at.town.scene->duel_opponents;
        // An opponent is ready in every case, so the missing spell is the only reason left for the
        // refusal.
        opponents.opponent_names = {"brute"};
        opponents.opponents["brute"] = boost::make_shared<sv::DuelOpponentsSceneObject::OpponentDataProp>();
        opponents.regular_index = 0;
        ASSERT_TRUE(at.town.scene->spells);
        for (const auto& [spell, units] : c.learned)
            at.town.scene->spells->learn_progress["duel"][spell] = units;
        auto duel = boost::make_shared<ah::DuelTabControl>(at.town.scene.get());
        at.window.add_tab("duel", duel);
        at.take_log();
        at.town.log.clear();
        duel->button().callback()();
        EXPECT_EQ(at.take_log(), Log{"message_path:root/messages/@learn_any_spell"}) << c.name;
        EXPECT_EQ(maker.made, 0) << c.name;
        EXPECT_FALSE(opponents.duel_control()) << c.name;
        // A screen's closing shows only after an update, so without this one the empty log below
        // would prove nothing.
        at.town.update();
        EXPECT_TRUE(at.town.log.empty()) << c.name;
    }
}

// The duel the tab opens is the layer's own screen with the first layer's
// spells book: the book offers the spells the hero has learned, not one
// half learned; a hero who could never pay for any of them loses the duel
// at once instead of facing an opponent that waits for ever.
TEST(DuelTabControl, TheDuelOffersTheLearnedSpellsAndIsLostWhenNoneCanBeCast)
{
    // The same duel twice: with 100 magic units fire can be cast, with 0 it never can.
    for (const float most_magic : {100.0f, 0.0f}) {
        SCOPED_TRACE(most_magic);
        WorkPlace at;
        // This test needs the real screen and book. Installing them replaces the shared makers, so
        // both are saved first and put back at the end of each round.
        const sv::DuelScreenMaker saved_duel = ah::layer_duel_screen_maker();
        const sv::SpellsBookMaker saved_book = sv::spells_book_maker();
        ah::install_duel_screen_control();
        sv::install_spells_book_maker();
        sv::DuelOpponentsSceneObject& opponents = *at.town.scene->duel_opponents;
        opponents.opponent_names = {"brute"};
        opponents.opponents["brute"] = boost::make_shared<sv::DuelOpponentsSceneObject::OpponentDataProp>();
        opponents.regular_index = 0;
        sv::SpellsSceneObject& spells = *at.town.scene->spells;
        spells.learn_progress["duel"]["fire"] = 10;
        // Begun but not finished, so the book must leave it out.
        spells.learn_progress["duel"]["shit"] = 2; // of 5
        ASSERT_TRUE(spells.find_item("duel", "fire"));
        // Fire's price is 20 magic units: within reach of a hero with 100, out of reach for one
        // with none.
        spells.find_item("duel", "fire")->use_units = 20;
        sv::HeroSceneObject& hero = *at.town.scene->hero;
        hero.params.morale = 100;
        hero.params.max_morale = 100;
        hero.params.magic_units = most_magic;
        // The maximum is lowered as well as the present value. Otherwise the hero could hope to
        // regain enough magic, and the duel would not be lost yet.
        hero.params.max_magic_units = most_magic;

        auto tab = boost::make_shared<ah::DuelTabControl>(at.town.scene.get());
        at.window.add_tab("duel", tab);
        tab->button().callback()();
        // A borrowed pointer: the opponents object holds the control. The cast also proves that
        // the layer's own screen was made.
        auto* duel = dynamic_cast<ah::AHDuelScreenControl*>(opponents.duel_control().get());
        ASSERT_NE(duel, nullptr);
        ASSERT_TRUE(duel->spells_book);
        std::vector<std::string> offered;
        for (const sv::SpellCandidate& entry : duel->spells_book->spell_entries())
            offered.push_back(entry.name);
        // The whole list is compared, so a half-learned spell fails the test as surely as a
        // missing one.
        EXPECT_EQ(offered, std::vector<std::string>{"fire"});

        // Three seconds in steps of a tenth. The spell drawing and the screen are both updated by
        // hand here, the drawing first.
        for (int i = 0; i < 30; ++i) {
            duel->draw_spell->on_update(0.1f);
            duel->on_update(0.1f);
        }
        // Lost, no longer active and with a message box go together: all three hold with no magic
        // and none of them with 100.
        EXPECT_EQ(duel->lost, most_magic == 0.0f);
        EXPECT_EQ(opponents.duel_state.duel_active, most_magic != 0.0f);
        EXPECT_EQ(static_cast<bool>(duel->message_box), most_magic == 0.0f);
        ah::layer_duel_screen_maker() = saved_duel;
        sv::spells_book_maker() = saved_book;
    }
}

TEST(HomeTabControl, SleepSetsTheDaysTimeUnitsAsideClosesTheScreenAndSaysSleeppedOnce)
{
    WorkPlace at;
    auto home = boost::make_shared<ah::HomeTabControl>(at.town.scene.get());
    at.window.add_tab("home", home);
    EXPECT_EQ(home->button().caption(), "Sleep");
    EXPECT_EQ(home->button().dimensions(), (orvel::math::Dimensions2<int>(140, 25)));
    int sleeps = 0;
    // The handler writes into the window's own log, so that one list shows the closing and the
    // action in their order.
    at.town.running.session->dispatcher().register_handler(
        orvel::kiln_game::logic::ActionId("sleepped"), [&](const orvel::kiln_game::logic::BaseAction&) {
            at.log.push_back("sleepped");
            ++sleeps;
        });
    // Sleeping moves these 42 units into leftover_time_units and leaves 0 for today, so they are
    // set aside and not lost.
    at.hero().params.time_units = 42;
    at.take_log();
    home->button().callback()();
    EXPECT_EQ(at.hero().params.time_units, 0);
    EXPECT_EQ(at.hero().leftover_time_units, 42);
    // The screen closes before the action is sent, so a handler of it finds the window already
    // asked to close.
    EXPECT_EQ(at.take_log(), (Log{"close", "sleepped"}));
    EXPECT_EQ(sleeps, 1);
}

TEST(HomeTabControl, TheInstalledHomeScreenMakerMakesTheCustomisingHomeScreen)
{
    WorkPlace at;
    // The maker is shared, so the one found here is put back on the last line for the tests that
    // follow.
    const ah::BuildingHomeScreenMaker saved = ah::building_home_screen_maker();
    ah::install_home_screen_maker();
    int finished = 0;
    const auto screen = ah::building_home_screen_maker()(at.town.scene.get(), [&finished] { ++finished; });
    // The cast fails on any other kind of screen, which shows that the install put in the layer's
    // own one.
    const auto home = boost::dynamic_pointer_cast<ah::AHHomeScreenControl>(screen);
    ASSERT_TRUE(home);
    EXPECT_TRUE(home->client());
    // With no scene the maker returns an empty pointer, not a screen without a town.
    EXPECT_FALSE(ah::building_home_screen_maker()(nullptr, {}));
    ah::building_home_screen_maker() = saved;
}

} // namespace
