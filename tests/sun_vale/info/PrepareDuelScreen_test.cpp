// The duel preparation screen: the duel-entry checks in their order with
// their boxes and answers, the clothes summary of the first two skills,
// beginning the duel with the chosen items, the names, Escape and the exit
// button through the screen system.
#include "sun_vale/info/PrepareDuelFixture.h"

#include "game/gui/screens/GameActions.h"
#include "game/logic/CustomAction.h"
#include "sun_vale/duel/DuelScreenView.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/screens/MainBuildingScreenControl.h"

#include <gtest/gtest.h>

namespace {

using prepare_duel_test::PrepareDuelWorld;
namespace sv = orvel::kiln_game::sun_vale;

// The values follow the order of the checks. Low morale and low magic share the notice.
enum class PrepareBox
{
    none,
    learn_spell,
    notice,
    special_duel,
};

// Returns the first box found, so a second open box would go unnoticed here; the table test also
// counts the attached boxes for that reason.
PrepareBox prepare_box_shown(const sv::PrepareDuelScreenControl& screen)
{
    if (screen.learn_spell_box())
        return PrepareBox::learn_spell;
    if (screen.notice_box())
        return PrepareBox::notice;
    if (screen.special_duel_box())
        return PrepareBox::special_duel;
    return PrepareBox::none;
}

// Answers a box as a press of its button would.
void prepare_answer(const boost::shared_ptr<orvel::kiln_game::gui::MessageBoxControl>& box,
                    const std::string& button)
{
    // A failed assertion leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(box);
    const auto pressed = box->button(button);
    ASSERT_TRUE(pressed) << button;
    // Calls the button's callback directly, so no screen system or cursor is needed. The tests
    // then call on_update before they look at the outcome.
    pressed->callback()();
    ASSERT_TRUE(box->is_closed());
}

// The screen framed by a building screen, whose host calls are recorded.
struct PrepareFramed
{
    // Learned spells, hero values and tasks have to be in place before this is constructed,
    // because the tests look for the box straight afterwards.
    explicit PrepareFramed(PrepareDuelWorld& world) : main(world.town.scene.get())
    {
        screen = world.make();
        // The host is bound before the building screen is set, so that calls made to it during
        // that step are recorded.
        host.bind(*screen);
        screen->set_main_screen(&main);
    }
    sv::MainBuildingScreenControl main;
    sun_vale_test::RecordingHost host;
    boost::shared_ptr<sv::PrepareDuelScreenControl> screen;
};

// Each row passes the checks before its own and leaves the later ones failing where it can, so the
// box shown proves the order as well as the limit.
TEST(PrepareDuelChecks, TheFirstFailingCheckChoosesTheBox)
{
    struct Case
    {
        const char* what;
        float learned;
        float morale;
        float magic;
        bool special_task;
        PrepareBox box;
    };
    // The limits are inclusive: 100 units, morale 50.0 and magic 50.0 pass, while 99, 49.9 and
    // 49.9 fail. The last two rows differ only in the task.
    const Case cases[] = {
        {"no duel spell beats low morale and magic", 99.0f, 10.0f, 10.0f, true, PrepareBox::learn_spell},
        {"morale below 50", 100.0f, 49.9f, 80.0f, true, PrepareBox::notice},
        {"magic below 50", 100.0f, 50.0f, 49.9f, true, PrepareBox::notice},
        {"a pending special duel", 100.0f, 50.0f, 50.0f, true, PrepareBox::special_duel},
        {"nothing to say", 100.0f, 50.0f, 50.0f, false, PrepareBox::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world for each row keeps progress, tasks and boxes from carrying over.
        PrepareDuelWorld world;
        world.learn("bolt", c.learned);
        // Home needs 10 units and gets 100, so the first row also shows that a learned spell of
        // another group does not help.
        world.spells->learn_progress["global"]["home"] = 100.0f; // not a duel spell
        world.town.hero->params.morale = c.morale;
        world.town.hero->params.magic_units = c.magic;
        if (c.special_task)
            world.add_special_task("special_duel_win");
        // Emptied just before framing, so the count below covers only what the screen attaches
        // from here on.
        world.town.attached.clear();
        PrepareFramed framed(world);
        EXPECT_EQ(prepare_box_shown(*framed.screen), c.box);
        EXPECT_EQ(framed.screen->building_screen(), &framed.main);
        EXPECT_EQ(framed.host.back_states, (std::vector<bool>{false}))
            << "the host's exit button always hides";
        // The building screen is hidden whenever a box is open, and only the notice marks the
        // screen for leaving.
        EXPECT_EQ(framed.main.visible(), c.box == PrepareBox::none);
        EXPECT_EQ(framed.screen->leave_after_notice(), c.box == PrepareBox::notice);
        EXPECT_EQ(world.town.attached.size(), c.box == PrepareBox::none ? 0u : 1u)
            << "a box is shown on the screen";
    }
}

// The shield has exactly the 50 units it needs and the bolt has none, so one learned spell is
// enough.
TEST(PrepareDuelChecks, AnySpellOfTheDuelGroupLearnedEnough)
{
    PrepareDuelWorld world;
    world.learn("shield", 50.0f);
    PrepareFramed framed(world);
    EXPECT_EQ(prepare_box_shown(*framed.screen), PrepareBox::none);
}

// The untouched world has no learned duel spell, which brings up this box. Both answers close the
// screen; only yes sends the hero walking.
TEST(PrepareDuelChecks, TheLearnSpellBoxSendsTheHeroToLearnOnYes)
{
    for (const char* answer : {"yes", "no"}) {
        SCOPED_TRACE(answer);
        PrepareDuelWorld world;
        PrepareFramed framed(world);
        prepare_answer(framed.screen->learn_spell_box(), answer);
        // Cleared after the answer, so the walk must be logged during the updates that follow.
        world.town.log.clear();
        framed.screen->on_update(0.1f);
        world.town.update();
        EXPECT_TRUE(framed.screen->close_requested());
        EXPECT_FALSE(framed.screen->learn_spell_box());
        EXPECT_FALSE(framed.main.visible()) << "the building screen stays hidden";
        // The count becomes a bool, so one or more walks read as true.
        const bool walked =
            std::count(world.town.log.begin(), world.town.log.end(), "custom:move_hero_to_building");
        EXPECT_EQ(walked, std::string(answer) == "yes");
    }
}

// The bolt is learned, which leaves the morale of 10 as the failing check. The request to close
// then stays set until it is cleared explicitly.
TEST(PrepareDuelChecks, TheNoticeRequestsClosingOnceAnswered)
{
    PrepareDuelWorld world;
    world.learn("bolt", 100.0f);
    world.town.hero->params.morale = 10.0f;
    PrepareFramed framed(world);
    framed.screen->on_update(0.1f);
    EXPECT_FALSE(framed.screen->close_requested()) << "not before the answer";
    prepare_answer(framed.screen->notice_box(), "ok");
    framed.screen->on_update(0.1f);
    EXPECT_TRUE(framed.screen->close_requested());
    EXPECT_FALSE(framed.screen->leave_after_notice());
    EXPECT_FALSE(framed.screen->notice_box());
    framed.screen->clear_close_requested();
    EXPECT_FALSE(framed.screen->close_requested());
}

// The wizard's task is added first and is already won, so the offer of the knight shows that
// complete tasks are passed over rather than the first one taken.
TEST(PrepareDuelChecks, TheSpecialDuelBoxSkipsCompleteTasksAndSelectsOnYes)
{
    for (const char* answer : {"yes", "no"}) {
        SCOPED_TRACE(answer);
        PrepareDuelWorld world;
        world.learn("bolt", 100.0f);
        world.add_special_task("special_duel_win_2"); // wizard, won below
        world.add_special_task("special_duel_win");   // knight
        // The win is credited to the opponent named in the duel state, so the name must be set
        // before duel_win is sent, and both must come before the screen is framed.
        world.duel->duel_state.opponent.name = "wizard";
        world.town.send("duel_win");
        PrepareFramed framed(world);
        EXPECT_EQ(framed.screen->special_opponent(), "knight");
        prepare_answer(framed.screen->special_duel_box(), answer);
        framed.screen->on_update(0.1f);
        EXPECT_FALSE(framed.screen->special_duel_box());
        EXPECT_TRUE(framed.main.visible()) << "the building screen comes back";
        EXPECT_FALSE(framed.screen->close_requested());
        if (std::string(answer) == "yes") {
            // The knight is the second of the special opponents, hence index 1; -1 means that none
            // is selected.
            EXPECT_EQ(world.duel->special_index, 1);
            EXPECT_TRUE(framed.screen->special_opponent().empty());
        } else {
            EXPECT_EQ(world.duel->special_index, -1) << "the current opponent stays";
        }
    }
}

// The arena makes the first checks itself and asks the screen only for the
// special duel's offer: declining it leaves the screen, accepting selects
// the opponent and stays; with no unfinished task there is no box.
TEST(PrepareDuelChecks, TheArenasOfferSelectsOnYesAndLeavesOnNo)
{
    // The empty answer stands for the case without a task, where nothing is offered.
    for (const char* answer : {"yes", "no", ""}) {
        SCOPED_TRACE(answer);
        PrepareDuelWorld world;
        world.learn("bolt", 100.0f);
        if (*answer)
            world.add_special_task("special_duel_win"); // knight
        // No building screen is set here, unlike in PrepareFramed, so the offer has to be asked
        // for explicitly.
        auto screen = world.make();
        screen->offer_special_duel();
        if (!*answer) {
            EXPECT_FALSE(screen->special_duel_box());
            screen->on_update(0.1f);
            EXPECT_FALSE(screen->close_requested());
            continue;
        }
        ASSERT_TRUE(screen->special_duel_box());
        EXPECT_EQ(screen->special_opponent(), "knight");
        // A copy of the pointer keeps the box for the comparison and for answering it.
        const auto box = screen->special_duel_box();
        screen->offer_special_duel();
        EXPECT_EQ(screen->special_duel_box(), box) << "an open offer is not made twice";
        prepare_answer(box, answer);
        // The answer takes effect by this update, and leave_on_decline is reset whichever answer
        // was given. Declining closes the screen here, while in the framed case above it stays
        // open.
        screen->on_update(0.1f);
        EXPECT_FALSE(screen->special_duel_box());
        EXPECT_FALSE(screen->leave_on_decline());
        if (std::string(answer) == "yes") {
            EXPECT_EQ(world.duel->special_index, 1);
            EXPECT_FALSE(screen->close_requested());
        } else {
            EXPECT_EQ(world.duel->special_index, -1);
            EXPECT_TRUE(screen->close_requested()) << "declined: the screen leaves";
        }
    }
}

// Values are summed per skill and then rounded: art 1.4 + 1 = 2.4 gives 2 and charm 2.5 gives 3.
// Zeal has the largest value but comes third by name, so it is left out.
TEST(PrepareDuelSummary, TheFirstTwoSkillsInNameOrder)
{
    PrepareDuelWorld world(2, true);
    // Takes the first hat set the picture really has. Each hat in the catalogue gives art 1, so
    // the sums do not depend on which one is found.
    for (int set = 0; set < world.hero_image->part_set_count("hat"); ++set)
        if (world.hero_image->has_part_set("hat", set)) {
            world.hero_image->set_part_set("hat", set);
            break;
        }
    const auto screen = world.make();
    EXPECT_TRUE(screen->summary_changed());
    screen->on_update(0.1f);
    EXPECT_FALSE(screen->summary_changed());
    // shirt_2: zeal 4, art 1.4, charm 2.5; the hat: art 1.
    EXPECT_EQ(screen->summary_texts(), (std::vector<std::wstring>{L"Art +2", L"Charm +3"}));

    // A part taken off the picture leaves its skills out after the changer's call.
    world.hero_image->set_part_set("hat", -1);
    // Without the hat only the shirt's art of 1.4 remains, which rounds to 1; the text changes on
    // the update, not in this call.
    screen->clothing_changer().part_changed("hat");
    EXPECT_TRUE(screen->summary_changed());
    screen->on_update(0.1f);
    EXPECT_EQ(screen->summary_texts(), (std::vector<std::wstring>{L"Art +1", L"Charm +3"}));
}

TEST(PrepareDuelScreen, BeginningOpensTheDuelThenHandsOverTheItemsThenCloses)
{
    PrepareDuelWorld world;
    std::vector<std::size_t> items_when_opened;
    const sv::DuelScreenMaker before = sv::duel_screen_maker();
    sv::duel_screen_maker() = [&](sv::Scene*) {
        // Expected to be 0, as the two chosen items reach the duel state only after the maker has
        // returned.
        items_when_opened.push_back(world.duel->duel_state.hero.items.size());
        return boost::make_shared<orvel::kiln::Control>();
    };
    auto& screen = world.show();
    screen.select_item("taverna", "staff");
    screen.select_item("mill", "ring");
    world.town.log.clear();
    world.click(65, 435); // the duel button
    sv::duel_screen_maker() = before;
    world.town.update();
    EXPECT_EQ(items_when_opened, (std::vector<std::size_t>{0u}));
    const auto& items = world.duel->duel_state.hero.items;
    ASSERT_EQ(items.size(), 2u);
    // The items keep the order of choosing: the staff comes first although the catalogue lists the
    // ring before it.
    EXPECT_EQ(items[0].group, "taverna");
    EXPECT_EQ(items[0].name, "staff");
    EXPECT_EQ(items[1].name, "ring");
    EXPECT_EQ(world.actions, (std::vector<std::string>{"push_modal_state"}));
    EXPECT_EQ(std::count(world.town.log.begin(), world.town.log.end(), "custom:close_screen"), 1);
    EXPECT_TRUE(screen.first_selected_item()) << "the slots keep their items";
}

TEST(PrepareDuelScreen, NamesTitleAndLayout)
{
    PrepareDuelWorld world;
    // Index 1 is brute, whose displayed name comes from the scene's character generator and not
    // from the identifier.
    world.duel->regular_index = 1;
    const auto screen = world.make();
    EXPECT_EQ(screen->building_name(), "stadion");
    EXPECT_EQ(screen->host_name(), "duel");
    EXPECT_EQ(screen->hero_name_text(), L"Ann");
    EXPECT_EQ(screen->opponent_name_text(), world.town.scene->character_generator.part_lists("brute"));
    EXPECT_EQ(screen->opponent_image_pos(), (orvel::math::Point2<int>{5, 6}));
    EXPECT_EQ(screen->back_anim_pos(), (orvel::math::Point2<int>{7, 8}));
    orvel::math::Point2<int> exit(1, 1);
    // False tells the caller that the screen gives no position of its own for the exit button.
    EXPECT_FALSE(screen->own_exit_button_pos(exit));
    EXPECT_EQ(screen->dimensions(), (orvel::math::Dimensions2<int>{sv::window_width(), sv::window_height()}));
    EXPECT_EQ(screen->items_picture().position(), (orvel::math::Point2<int>{300, 100}));
    EXPECT_EQ(screen->first_selected_button().position(), (orvel::math::Point2<int>{100, 400}));
    EXPECT_EQ(screen->duel_button().position(), (orvel::math::Point2<int>{60, 430}));
    // The children in their order: the list, the changer, the slots, the buttons.
    EXPECT_EQ(screen->items_picture().parent(), screen.get());
    EXPECT_EQ(screen->clothing_changer().parent(), screen.get());
    EXPECT_EQ(screen->exit_button().parent(), screen.get());

    // An index past its list names nobody.
    PrepareDuelWorld lost;
    // The list holds two regular opponents, so 2 is the first index past its end and the name
    // comes out empty.
    lost.duel->regular_index = 2;
    EXPECT_TRUE(lost.make()->opponent_name_text().empty());
}

TEST(PrepareDuelScreen, EscapeAndTheExitButtonRequestClosingAndTheScreenStays)
{
    PrepareDuelWorld world;
    auto& screen = world.show();
    // Key 27 is Escape. The request is cleared after each step, so the key and the button are each
    // proved on their own, and the last key shows that not every key closes the screen.
    world.input().key_pressed(27);
    world.input().key_released(27);
    EXPECT_TRUE(screen.close_requested());
    EXPECT_NE(screen.parent(), nullptr) << "the panel slides it out";
    screen.clear_close_requested();
    world.click(15, 435);
    EXPECT_TRUE(screen.close_requested());
    screen.clear_close_requested();
    world.input().key_pressed(13);
    EXPECT_FALSE(screen.close_requested());
}

// A control placed under the screen accepts every event and notes whether it was already handled
// when it arrived.
TEST(PrepareDuelScreen, ItTakesEveryCursorEventOverIt)
{
    PrepareDuelWorld world;
    struct PrepareBelow : orvel::kiln::Control
    {
        orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event&) override
        {
            return orvel::kiln::AcceptResult().set(true);
        }
        orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override
        {
            handled_before = handled_before || event.handled() != 0;
            // Returning false leaves the event unhandled by this control, so it only observes.
            return false;
        }
        bool handled_before = false;
    };
    // Handled after the screen: attached below it.
    PrepareBelow below;
    world.show();
    // Detached and attached again after the observer, which puts the screen on top and lets it see
    // the event first.
    world.screen->detach();
    world.shown->control().attach(&below);
    world.shown->control().attach(world.screen.get());
    // The point lies above the list and away from the buttons, so it is the screen itself that
    // takes the event.
    world.input().mouse_moved(500, 20);
    EXPECT_TRUE(below.handled_before);
    // The observer is a local attached by raw pointer, so it leaves the parent before it is
    // destroyed; the world outlives it.
    below.detach();
}

TEST(PrepareDuelScreen, TheMakerIsInstalledWithTheHooks)
{
    PrepareDuelWorld world;
    const sv::PrepareDuelScreenMaker before = sv::prepare_duel_screen_maker();
    // Emptied first, so that the maker called below can only be the one that the install function
    // sets.
    sv::prepare_duel_screen_maker() = {};
    sv::install_prepare_duel_screen_maker();
    const auto made = sv::prepare_duel_screen_maker()(world.town.scene.get(), "duel");
    // The maker returns a more general type; the cast checks that the object can be used through
    // the view interface.
    auto* view = dynamic_cast<sv::PrepareDuelView*>(made.get());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->close_requested());
    sv::prepare_duel_screen_maker() = before;
}

} // namespace
