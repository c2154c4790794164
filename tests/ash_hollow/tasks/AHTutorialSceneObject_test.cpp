// The second layer's tutorial: which requests start an action (the gating
// table), the scripted start and completion lists, the per-frame checks,
// the rebuilt window, the saved block's versions and the profile flag.

#include "ash_hollow/tasks/AHTutorialSceneObject.h"
#include "ash_hollow/tasks/TutorialSwitch.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/hud/TutorialScreenControl.h"
#include "ash_hollow/tasks/TutorialProfileObject.h"
#include "ash_hollow/tasks/TutorialView.h"
#include "game/core/BaseGameSession.h"
#include "game/core/User.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/AbstractFactory.h"
#include "orvel/LogCapture.h"
#include "orvel/SharedPtrIo.h"
#include "orvel/StreamContainers.h"
#include "sun_vale/catalogues/CatalogueTestSupport.h"
#include "sun_vale/home/InventoryItemSceneObject.h"
#include "sun_vale/home/InventorySceneObject.h"
#include "sun_vale/screens/ScreensTestSupport.h"
#include "sun_vale/tasks/QuestsSceneObject.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TasksTown.h"

#include <gtest/gtest.h>

namespace {

using namespace catalogue_test;
using orvel::kiln_game::ash_hollow::AHTutorialSceneObject;
using orvel::kiln_game::ash_hollow::TutorialProfileObject;
using orvel::kiln_game::ash_hollow::TutorialView;
namespace ah = orvel::kiln_game::ash_hollow;

// Each action's lists send a custom action named after the action and the
// list, so the bus shows what ran.
const char* const tutorial_town_xml = R"(<root><scenes><main><tutorial><actions>
    <map-activated on_start="started_map" on_complete="completed_map">
        <started_map/><completed_map/>
    </map-activated>
    <quests-available on_start="started_quests"><started_quests/></quests-available>
</actions></tutorial></main></scenes></root>)";

// Records what the tutorial object asks of its overlay and keeps the close handler, so a test can
// play the player's click. open_action() only notes the call and leaves visibility alone, so an
// overlay seen as visible was shown by the caller; close() hides itself.
class FakeView : public TutorialView
{
public:
    void set_close_handler(const CloseHandler& handler) override { close_handler = handler; }
    void open_action(const std::string& action) override { calls.push_back("open " + action); }
    void close() override
    {
        calls.push_back("close");
        hide();
    }
    CloseHandler close_handler;
    std::vector<std::string> calls;
};

using ConfigSwitch = ash_hollow_test::TutorialSwitch;

// Puts one town and its message bus behind the tests. The constructor swaps the global view maker
// before any tutorial object exists, and the two bus handlers note what the object sends out.
// Tests add the object themselves, so each can first prepare heroes, users or a different maker.
class Tutorial : public ::testing::Test
{
protected:
    Tutorial()
    {
        // Each object that asks for an overlay replaces view, so the fixture's pointer follows the
        // latest one made. A rebuilt window does not ask again: the same fake collects the calls
        // from before and after it.
        ah::tutorial_view_maker() = [this](sun_vale::Scene&, const boost::shared_ptr<GameResources>&) {
            view = boost::make_shared<FakeView>();
            return view;
        };
        // The names gathered here are the elements named by on_start and on_complete in the town's
        // XML, so ran shows both which list ran and in what order.
        town.session->dispatcher().register_handler(logic::ActionId("custom_action"),
                                                    [this](const logic::BaseAction& a) {
                                                        ran.push_back(
                                                            static_cast<const sun_vale::CustomAction&>(a)
                                                                .properties.name);
                                                    });
        town.session->dispatcher().register_handler(
            logic::ActionId("attach_control"), [this](const logic::BaseAction& a) {
                const auto& event = static_cast<const orvel::kiln_game::AttachControlEvent&>(a);
                attached.emplace_back(event.container, event.order);
            });
    }
    // The maker is global and its lambda holds this fixture's address, so it must not outlive the
    // fixture.
    ~Tutorial() override { ah::tutorial_view_maker() = previous; }

    boost::shared_ptr<AHTutorialSceneObject> add_tutorial()
    {
        tutorial = town.add<AHTutorialSceneObject>();
        return tutorial;
    }
    // Hands the running action's name to the handler the object installed, as a click on the
    // overlay would. Needs a fake view and a tutorial object; the fake's close() is not called
    // here, so a recorded "close" comes from the object.
    void finish() { view->close_handler(tutorial->current_action()); }
    // Sends an action that has an id and no properties. Requests that carry values, such as an
    // action name, are built with action() instead.
    void send(const char* action) { town.session->dispatcher().dispatch(logic::BaseAction(logic::ActionId(action))); }

    // Member order matters here: the old maker is saved before the constructor body replaces it,
    // and the switch is turned on before the town is built.
    ah::TutorialViewMaker previous = ah::tutorial_view_maker();
    ConfigSwitch config_on{true};
    Town town{tutorial_town_xml};
    boost::shared_ptr<FakeView> view;
    boost::shared_ptr<AHTutorialSceneObject> tutorial;
    std::vector<std::string> ran;
    std::vector<std::pair<int, int>> attached;
};

TEST_F(Tutorial, ActivationAttachesTheHiddenOverlayAndAnActionRunsItsListsOnce)
{
    add_tutorial();
    ASSERT_TRUE(view);
    // One pair only: the overlay is attached once, in container 2 with order 8.
    EXPECT_EQ(attached, (std::vector<std::pair<int, int>>{{2, 8}}));
    EXPECT_FALSE(view->visible());

    tutorial->add_action("map-activated");
    EXPECT_EQ(tutorial->current_action(), "map-activated");
    EXPECT_TRUE(tutorial->has_active_action());
    EXPECT_TRUE(view->visible());
    EXPECT_EQ(ran, std::vector<std::string>{"started_map"});

    finish();
    EXPECT_FALSE(tutorial->has_active_action());
    EXPECT_FALSE(view->visible());
    EXPECT_TRUE(tutorial->is_action_complete("map-activated"));
    EXPECT_EQ(ran, (std::vector<std::string>{"started_map", "completed_map"}));
    // The object closes the overlay exactly once, although the handler was itself called on behalf
    // of the overlay.
    EXPECT_EQ(view->calls, (std::vector<std::string>{"open map-activated", "close"}));

    // Done is final.
    tutorial->add_action("map-activated");
    EXPECT_FALSE(tutorial->has_active_action());
}

// An action whose overlay has no spots showed nothing and nothing to close
// it by, while the full-screen overlay swallowed every click: it closes at
// once, as the player's click would close it, with a log line.
TEST_F(Tutorial, AnActionWithoutSpotsClosesAtOnce)
{
    // Gives one action a region to click and the other an empty spots list, so both outcomes come
    // from the same real control.
    sun_vale_test::ScreensDesign design(R"(<root><gui><tutorial-screen-control position="0; 0" dimensions="800; 600">
        <actions><quests-available spots="region"><region position="0; 0" dimensions="10; 10"/></quests-available>
        <map-activated spots=""/></actions></tutorial-screen-control></gui></root>)",
                                        "<root/>");
    // Replaces the fixture's fake with the real control. The fixture's view stays null in this
    // test, so finish() cannot be used.
    ah::tutorial_view_maker() = [](sun_vale::Scene& scene, const boost::shared_ptr<GameResources>& resources) {
        return ah::make_tutorial_screen_control(scene, resources);
    };
    // The capture starts before the object is added, so the counts below cover its whole life.
    const orvel::LogCapture log("App.AHTutorialSceneObject");
    add_tutorial();

    tutorial->add_action("map-activated");
    EXPECT_FALSE(tutorial->has_active_action());
    EXPECT_TRUE(tutorial->is_action_complete("map-activated"));
    // Closing at once still goes through the normal completion: both lists ran and the action
    // counts as done.
    EXPECT_EQ(ran, (std::vector<std::string>{"started_map", "completed_map"}));
    EXPECT_EQ(log.count("Tutorial action: map-activated has no spots and is closed at once"), 1u);

    tutorial->add_action("quests-available");
    EXPECT_TRUE(tutorial->has_active_action()) << "an action with a spot stays";
    // This shorter text would match a line about either action, so a count still at 1 shows that
    // none was written for the second.
    EXPECT_EQ(log.count("has no spots"), 1u);
    // The overlay goes with the design it was built from.
    town.scene->remove_object(tutorial.get());
    // The fixture's pointer would otherwise keep the object, and the overlay with it, until after
    // the design, which is local to this test, has been destroyed.
    tutorial.reset();
}

// Starting needs both the configuration and the player's profile flag. Each row switches off at
// most one of them, so a refusal can be put down to that one.
TEST_F(Tutorial, GatingTable)
{
    struct Case
    {
        const char* what;
        bool config;
        bool profile;
        bool started;
    };
    const Case cases[] = {
        {"all on", true, true, true},
        {"configuration off", false, true, false},
        {"profile off", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Overrides the fixture's own switch for this row only.
        ConfigSwitch config(c.config);
        auto user = boost::make_shared<logic::User>(L"player", "profile");
        auto profile = boost::make_shared<TutorialProfileObject>();
        profile->set_enabled(c.profile);
        user->add_object(profile);
        // The user, with its flag already set, is in the session before the tutorial object is
        // added.
        town.session->set_user(user);
        auto object = add_tutorial();
        object->add_action("map-activated");
        // The same gate must hold for a direct call and for a request over the bus. In the rows
        // that are off neither may start anything; in the first row the direct call is already
        // running when this arrives.
        town.send(action("activate_tutorial", {{"action_name", "quests-available"}}));
        EXPECT_EQ(object->has_active_action(), c.started);
        // Takes the row's object out, so two tutorial objects never share the scene.
        town.scene->remove_object(object.get());
    }
}

TEST_F(Tutorial, ARequestDuringAnotherIsDroppedAndTheFrameCheckAsksAgain)
{
    add_tutorial();
    auto quests = town.add<sun_vale::QuestsSceneObject>();
    tutorial->add_action("map-activated");
    quests->active_quests.insert("quest_1");
    // quest_1 is active, so this check would ask for quests-available, but map-activated is still
    // running and stays the current action.
    tutorial->on_update(0.1f);
    EXPECT_EQ(tutorial->current_action(), "map-activated");
    finish();
    // Nothing was queued: the action starts now because the quest is still active and the check
    // asks afresh on this frame.
    tutorial->on_update(0.1f);
    EXPECT_EQ(tutorial->current_action(), "quests-available");
    EXPECT_EQ(ran.back(), "started_quests");
}

TEST_F(Tutorial, ADoneActionStaysDoneAfterSavingAndLoading)
{
    add_tutorial();
    tutorial->add_action("map-activated");
    finish();
    const std::string bytes = logic_test::saved_shared(tutorial);
    // The saved object leaves first, so the loaded one is the scene's only tutorial object.
    town.scene->remove_object(tutorial.get());
    logic_test::LoadStream load(bytes);
    auto back = load.read_shared<AHTutorialSceneObject>();
    ASSERT_TRUE(back);
    town.scene->add_object(back);
    // The request is refused on the strength of the saved set alone, since the loaded object has
    // run nothing itself.
    back->add_action("map-activated");
    EXPECT_FALSE(back->has_active_action());
    EXPECT_TRUE(back->is_action_complete("map-activated"));
}

TEST_F(Tutorial, OnlyTheSecondJobMakedStartsItsAction)
{
    add_tutorial();
    // One entry for each job_maked sent: the first only counts, the second starts the action, and
    // the third and fourth start nothing more.
    const bool expected[] = {false, true, false, false};
    for (bool shown : expected) {
        send("job_maked");
        EXPECT_EQ(tutorial->current_action() == "job-maked", shown) << tutorial->jobs_done();
        // An action left running would block later requests and make the last two rows pass for
        // the wrong reason.
        if (tutorial->has_active_action())
            finish();
    }
}

// The object weighs the hero's levels as shares of their maximum when a potion arrives. Low morale
// is looked at first and then only a morale potion counts; low magic matters only when morale is
// not low.
TEST(TutorialPotions, MoraleBoundaryAndPotionOrder)
{
    ConfigSwitch config_on(true);
    ash_hollow_test::NoTutorialOverlay no_overlay;
    struct Case
    {
        const char* what;
        float morale;
        float magic;
        const char* potion;
        bool shown;
    };
    const Case cases[] = {
        // At exactly 0.4 the morale rule does not apply; magic is tried.
        {"morale at the bound, magic low, magic potion", 40, 10, "crypt_potion_5", true},
        {"morale at the bound, magic low, morale potion", 40, 10, "crypt_potion_2", false},
        {"morale low wins over magic low", 39, 10, "crypt_potion_4", true},
        {"morale low, magic potion only", 39, 10, "crypt_potion_1", false},
        {"both fine", 40, 40, "crypt_potion_3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Town here{tutorial_town_xml};
        auto hero = here.add_hero();
        // With both maxima at 100, 40 gives a share of exactly 0.4 and 39 gives 0.39, which is
        // just below the bound; 10 gives 0.1 and is low for magic.
        hero->params.max_morale = 100;
        hero->params.max_magic_units = 100;
        hero->params.morale = c.morale;
        hero->params.magic_units = c.magic;
        auto inventory = here.add<sun_vale::InventorySceneObject>();
        auto object = here.add<AHTutorialSceneObject>();
        // The potion is added last, when the levels are set and the tutorial object is already in
        // the scene to notice it.
        inventory->add_item(boost::make_shared<sun_vale::InventoryItemSceneObject>(c.potion, "potions"), false);
        EXPECT_EQ(object->current_action() == "first-potion-bought", c.shown);
    }
}

// Quest 3's dialog starts set_h, so while set_h runs the current quest is
// quest_3 and the frame check asks for the hidden quest's action.
const char* const hidden_quest_town_xml = R"(
<tutorial><actions>
    <hidden-quest-appeared/><map-activated/>
</actions></tutorial>
<quests quests_count="3"><quests>
    <quest_1/><quest_2/>
    <quest_3><actions actions="show_dialog"><show_dialog name="dlg_3"/></actions></quest_3>
</quests></quests>
<dialogs><dlg_3 pages_count="1"><page_1 spots="talk">
    <talk answers="yes"><actions><yes actions="activate_task_set"><activate_task_set name="set_h"/></yes></actions></talk>
</page_1></dlg_3></dialogs>
<tasks><set_h><tasks tasks="sleep"/></set_h></tasks>)";

// Having asked once is remembered apart from having completed the action. A request dropped
// because another action was running therefore uses up the only chance, and the action stays
// incomplete.
TEST(TutorialHiddenQuest, AskedOnceAlsoWhenTheRequestWasDropped)
{
    struct Case
    {
        const char* what;
        bool busy;
        const char* first;
    };
    const Case cases[] = {
        {"free: the action starts", false, "hidden-quest-appeared"},
        {"busy: the request is dropped", true, "map-activated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigSwitch config_on(true);
        // Declared outside the inner block, because the maker refers to it and the town in that
        // block may use the maker.
        boost::shared_ptr<FakeView> view;
        const ah::TutorialViewMaker previous = ah::tutorial_view_maker();
        ah::tutorial_view_maker() = [&view](sun_vale::Scene&, const boost::shared_ptr<GameResources>&) {
            view = boost::make_shared<FakeView>();
            return view;
        };
        {
            sun_vale_test::TasksTown here(hidden_quest_town_xml);
            auto quests = boost::make_shared<sun_vale::QuestsSceneObject>();
            here.scene->add_object(quests);
            auto object = boost::make_shared<AHTutorialSceneObject>();
            here.scene->add_object(object);
            object->on_update(0.1f);
            EXPECT_FALSE(object->has_active_action()) << "no current quest yet";
            // The set is activated directly, without the dialog; the quest is found by following
            // quest_3 to dlg_3 and from there to set_h.
            here.tasks().activate_task_set("set_h");
            ASSERT_EQ(quests->current_quest_name(), "quest_3");
            if (c.busy)
                object->add_action("map-activated");
            // In the busy row the request is made and dropped here, so map-activated remains
            // current.
            object->on_update(0.1f);
            EXPECT_EQ(object->current_action(), c.first);
            view->close_handler(object->current_action());
            ASSERT_FALSE(object->has_active_action());
            // Two more frames with nothing running and quest_3 still current: the free row could
            // not restart a done action, and the busy row must not ask a second time.
            object->on_update(0.1f);
            object->on_update(0.1f);
            EXPECT_FALSE(object->has_active_action()) << "never asked again";
            EXPECT_EQ(object->is_action_complete("hidden-quest-appeared"), !c.busy);
        }
        ah::tutorial_view_maker() = previous;
    }
}

// The quests object keeps a quest active until it is complete; the tip
// that someone in town has a quest speaks only of one still offered, not of
// the one the player has just accepted.
const char* const offered_quest_town_xml = R"(
<tutorial><actions><quests-available/></actions></tutorial>
<quests quests_count="2"><quests>
    <quest_1><actions actions="show_dialog"><show_dialog name="dlg_1"/></actions></quest_1>
    <quest_2/>
</quests></quests>
<dialogs><dlg_1 pages_count="1"><page_1 spots="talk">
    <talk answers="yes"><actions><yes actions="activate_task_set"><activate_task_set name="set_1"/></yes></actions></talk>
</page_1></dlg_1></dialogs>
<tasks><set_1><tasks tasks="sleep"/></set_1></tasks>)";

// An active quest counts as offered unless it is the current one. With quest_1 and quest_2 active
// and quest_1 accepted, quest_2 is left and the tip is shown; with quest_1 alone nothing is left.
TEST(TutorialQuestsAvailable, OnlyAQuestStillOfferedIsTold)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> active;
        bool accepted;
        bool told;
    };
    const Case cases[] = {
        {"none active", {}, false, false},
        {"one offered", {"quest_1"}, false, true},
        {"the one offered was accepted", {"quest_1"}, true, false},
        {"one accepted, another offered", {"quest_1", "quest_2"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigSwitch config_on(true);
        const ah::TutorialViewMaker previous = ah::tutorial_view_maker();
        // The view is not kept, since this test never closes an action.
        ah::tutorial_view_maker() = [](sun_vale::Scene&, const boost::shared_ptr<GameResources>&) {
            return boost::make_shared<FakeView>();
        };
        {
            sun_vale_test::TasksTown here(offered_quest_town_xml);
            auto quests = boost::make_shared<sun_vale::QuestsSceneObject>();
            here.scene->add_object(quests);
            auto object = boost::make_shared<AHTutorialSceneObject>();
            here.scene->add_object(object);
            if (c.accepted) {
                here.tasks().activate_task_set("set_1");
                ASSERT_EQ(quests->current_quest_name(), "quest_1");
            }
            // Filled by hand, so each row controls exactly which quests are active, whatever
            // accepting one did before.
            quests->active_quests.insert(c.active.begin(), c.active.end());
            object->on_update(0.1f);
            EXPECT_EQ(object->current_action(), c.told ? "quests-available" : "");
        }
        ah::tutorial_view_maker() = previous;
    }
}

TEST_F(Tutorial, ARebuiltWindowShowsTheCurrentActionAgain)
{
    add_tutorial();
    send("make_app_window");
    // With no action running, the rebuild must neither open nor close the overlay.
    EXPECT_TRUE(view->calls.empty());
    tutorial->add_action("map-activated");
    send("make_app_window");
    EXPECT_EQ(tutorial->current_action(), "map-activated");
    EXPECT_EQ(view->calls, (std::vector<std::string>{"open map-activated", "close", "open map-activated"}));
    // Showing the action again runs its start list a second time, but the close in between is not
    // a completion: completed_map is missing.
    EXPECT_EQ(ran, (std::vector<std::string>{"started_map", "started_map"}));
}

TEST_F(Tutorial, CompletingAboutBuildingMarksTheWalkingSpeed)
{
    auto hero = town.add_hero();
    add_tutorial();
    // The mark depends on the hero's speed when the action completes: 150 gives 0.02 and 100 gives
    // 1.4.
    for (const auto& [speed, mark] : {std::pair{150.0f, 0.02f}, std::pair{100.0f, 1.4f}}) {
        hero->subject_walker().set_speed(speed);
        // The town's XML has no entry for this action. It starts all the same, with no lists to
        // run.
        tutorial->add_action("about-building");
        ASSERT_TRUE(tutorial->has_active_action());
        finish();
        EXPECT_FLOAT_EQ(tutorial->walk_speed_mark(), mark) << speed;
        // Done: a fresh object for the second row.
        town.scene->remove_object(tutorial.get());
        add_tutorial();
    }
}

TEST_F(Tutorial, TheCustomActionsAndTheTaskSets)
{
    add_tutorial();
    // Marks task-list as done without ever showing it, after which activating task1 starts
    // nothing. Activating task2 is unaffected and starts helper.
    town.send(action("set_tutorial_complete", {{"action_name", "task-list"}}));
    town.send(action("activate_task_set", {{"name", "task1"}}));
    EXPECT_FALSE(tutorial->has_active_action());
    town.send(action("activate_task_set", {{"name", "task2"}}));
    EXPECT_EQ(tutorial->current_action(), "helper");
    // The developer switch's record names "name": nothing happens.
    finish();
    // The action name is read from "action_name", so a record with only "name" asks for nothing.
    // The helper action was finished first, or it would still be active here.
    town.send(action("activate_tutorial", {{"name", "test1"}}));
    EXPECT_FALSE(tutorial->has_active_action());
}

// Writes a saved block as the given version would have it. Later versions only append fields, so
// each condition adds to what the earlier ones wrote; a version above 3 gets the layout of 3 under
// a higher number.
std::string block(int version)
{
    return logic_test::saved([&](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t(version));
        out.write_raw32(std::int32_t(0));
        orvel::io::write_string_set(out, {"a", "b"});
        if (version >= 1)
            out.write_raw32(std::int32_t(5));
        if (version >= 2) {
            out.write_float(1.4f);
            out.write_bool(true);
            out.write_bool(false);
            out.write_bool(true);
        }
        // False on purpose: an object loaded from an older block has this flag true, so only a
        // value really read from the block can turn it off.
        if (version >= 3)
            out.write_bool(false);
    });
}

TEST(TutorialBlock, ReadsVersionsOneToThreeAndRefusesNewer)
{
    struct Case
    {
        int version;
        int jobs;
        bool pending;
        bool watch;
    };
    // Fields a version lacks keep their defaults. Version 1 has the 5 jobs but no pending flags
    // and a speed mark of 0; version 2 adds those and still watches building jobs.
    for (const Case& c : {Case{1, 5, false, true}, Case{2, 5, true, true}, Case{3, 5, true, false}}) {
        SCOPED_TRACE(c.version);
        AHTutorialSceneObject object;
        EXPECT_EQ(load_into(object, block(c.version)), "");
        EXPECT_EQ(object.completed_actions(), (std::set<std::string>{"a", "b"}));
        EXPECT_EQ(object.jobs_done(), c.jobs);
        EXPECT_EQ(object.spell_learned_pending(), c.pending);
        EXPECT_EQ(object.hidden_quest_seen(), c.pending);
        EXPECT_EQ(object.watch_building_jobs(), c.watch);
        EXPECT_FLOAT_EQ(object.walk_speed_mark(), c.pending ? 1.4f : 0.0f);
    }
    AHTutorialSceneObject newer;
    // The refusal comes before anything is taken over: the block holds "a" and "b", yet the set
    // stays empty.
    EXPECT_EQ(load_into(newer, block(4)), newer_text(4, 3));
    EXPECT_TRUE(newer.completed_actions().empty());
}

TEST(TutorialProfile, SavesItsFlagRefusesNewerAndCopiesDetached)
{
    TutorialProfileObject off;
    off.set_enabled(false);
    TutorialProfileObject back;
    EXPECT_EQ(load_into(back, logic_test::saved([&](orvel::io::OStream& out) { off.write(out); })), "");
    EXPECT_FALSE(back.enabled());
    EXPECT_EQ(back.name(), "tutorial");
    // A block numbered 1, where the object reads up to 0. Its flag is false, the opposite of the
    // default, so a partly loaded object would show.
    const std::string newer = logic_test::saved([](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t(1));
        out.write_bool(false);
    });
    TutorialProfileObject kept;
    EXPECT_EQ(load_into(kept, newer), newer_text(1, 0));
    EXPECT_TRUE(kept.enabled());

    orvel::AbstractFactory* factory =
        orvel::AbstractFactory::find("class orvel::kiln_game::ash_hollow::TutorialProfileObject");
    ASSERT_NE(factory, nullptr);
    logic::BaseGameSession session;
    // Gives the source a session, so that the null in the copy shows the pointer was dropped and
    // not merely never set.
    off.set_session(&session);
    // The factory hands out raw memory and constructs the copy in it, so the destructor has to be
    // called by hand before the memory is given back.
    void* storage = factory->allocate();
    factory->uninitialized_copy(storage, &off);
    auto* copy = static_cast<TutorialProfileObject*>(storage);
    EXPECT_FALSE(copy->enabled());
    EXPECT_EQ(copy->session(), nullptr);
    copy->~TutorialProfileObject();
    factory->deallocate(storage);
    // session was declared after off and is destroyed first, so off must let go of it here.
    off.set_session(nullptr);
}

} // namespace
