// The game screen system and the base game screen over a windowless
// application: the session's frame time and the pause count, the game
// screen pushed and popped with the game, the layer and control actions,
// and the input walk with its copy semantics.

#include "game/gui/screens/GameScreenSystem.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/BaseGame.h"
#include "game/core/BaseGameSession.h"
#include "game/core/BaseInputHandler.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/core/SetCursorAction.h"
#include "game/gui/screens/BaseGameScreen.h"
#include "game/gui/renderables/BaseRenderable.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/renderables/RenderLayerControl.h"
#include "orvel_kiln_app/DebugLuaWndCallback.h"
#include "orvel_kiln_gui/controls/Control_Impl_.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "tests/game_gui/GameGuiTestApp.h"

namespace {

using namespace orvel::kiln_game;
using orvel::kiln_game::gui::BaseGameScreen;
using orvel::kiln_game::gui::GameScreenSystem;
using orvel::kiln_game::logic::ActionId;
using orvel::math::Point2;
using Log = std::vector<std::string>;

// Counts the updates and sums their seconds, so a test can tell whether a frame reached the
// session and how much time it brought.
class CountingSession : public logic::BaseGameSession
{
public:
    int updates = 0;
    float seconds = 0;

protected:
    void on_update(float s) override
    {
        ++updates;
        seconds += s;
    }
};

class TestScreenSystem : public GameScreenSystem
{
public:
    TestScreenSystem() : GameScreenSystem(nullptr) {}
    // Keeps a pointer of the concrete type beside the one handed to the system, so the counters
    // can be read without a cast. It is null until the system has asked for its session.
    boost::shared_ptr<logic::BaseGameSession> create_game_session() override
    {
        counting = boost::make_shared<CountingSession>();
        return counting;
    }
    // Records the kind asked for, which need not be the one shown in the end: "sword" is recorded
    // as 12 while the application falls back to 1.
    int cursor_kind(int kind) override
    {
        kinds.push_back(kind);
        return kind;
    }
    boost::shared_ptr<CountingSession> counting;
    std::vector<int> kinds;
};

// Writes each call it receives into a log shared by several handlers, so one comparison checks
// both what was called and in which order. The log is held by reference and must outlive the
// handler.
class LogHandler : public logic::BaseInputHandler
{
public:
    LogHandler(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    void on_cursor_moved(bool handled) override
    {
        // The position is read from the base class, so the line also proves that it was updated
        // before this call. The " h" marks an event that came in as handled.
        log_.push_back(name_ + ".move " + std::to_string(position().x) + "," + std::to_string(position().y) +
                       (handled ? " h" : ""));
    }
    void on_mouse_down(bool handled) override
    {
        // The line is written before the hook runs, so whatever the hook causes appears after it
        // in the log.
        log_.push_back(name_ + ".down" + (handled ? " h" : ""));
        if (on_down)
            on_down();
    }
    void on_mouse_up(bool handled) override { log_.push_back(name_ + ".up" + (handled ? " h" : "")); }
    void on_key(std::int32_t key) override { log_.push_back(name_ + ".key " + std::to_string(key)); }
    void write(orvel::io::OStream&) const override {}
    void read(orvel::io::IStream&) override {}
    // Optional; left empty, a press is only logged.
    std::function<void()> on_down;

private:
    Log& log_;
    std::string name_;
};

// A renderable that draws nothing. The tests mostly watch its shared pointer count to see whether
// somebody kept it.
class CountingRenderable : public BaseRenderable
{
public:
    float updated = 0;
    int updates = 0;

protected:
    void on_update(float seconds) override
    {
        updated += seconds;
        ++updates;
    }
    void on_draw(Kiln::Graphics*) override {}
};

// Dispatches an action that carries nothing but its name. The handlers have run by the time this
// returns.
void send(logic::BaseGameSession& session, const char* name)
{
    session.dispatcher().dispatch(logic::BaseAction(ActionId(name)));
}

class GameScreenTest : public testing::Test
{
protected:
    // The session comes from start(), so it has to run before a test body calls session().
    GameScreenTest() { system.start(); }
    logic::BaseGameSession& session() { return *system.session(); }
    // Starts a game (its screen pushed when asked) and runs the stack.
    void start_game(bool push = true)
    {
        // The game is kept in the fixture so that a test can change its state later. The closing
        // calculate() lets the stack take up the screen, but also counts as one frame, which
        // matters to tests that measure time.
        game = boost::make_shared<logic::BaseGame>();
        session().start_game(game, push);
        system.calculate();
    }
    // Valid only while the system holds a game screen, that is from start_game() until the update
    // after the game stops.
    BaseGameScreen& screen() { return *system.game_screen(); }
    // Goes over the session's bus and not straight to the screen, so the handler is entered only
    // if a screen is listening at that moment.
    void add_handler(logic::BaseInputHandler* handler)
    {
        session().dispatcher().dispatch(logic::InputHandlerAction(ActionId("attach_input_handler"), handler));
    }
    void remove_handler(logic::BaseInputHandler* handler)
    {
        session().dispatcher().dispatch(logic::InputHandlerAction(ActionId("detach_input_handler"), handler));
    }

    // Declared before the system, so the application exists when the system is built and is
    // destroyed after it.
    game_gui_test::WindowlessApp app;
    TestScreenSystem system;
    boost::shared_ptr<logic::BaseGame> game;
    orvel::kiln::Input input;
    Log log;
};

TEST_F(GameScreenTest, TheSessionGetsFrameTimeOnlyWhileThePauseCountIsZero)
{
    system.calculate();
    // One calculate() hands the session one frame of 0.01 seconds.
    EXPECT_EQ(system.counting->updates, 1);
    EXPECT_FLOAT_EQ(system.counting->seconds, 0.01f);

    // The count goes to 2, and the first resume brings it to 1, so neither of the next two frames
    // reaches the session. Only the second resume brings it back to 0.
    send(session(), "pause");
    send(session(), "pause");
    system.calculate();
    send(session(), "resume");
    system.calculate();
    EXPECT_TRUE(system.paused());
    EXPECT_EQ(system.counting->updates, 1) << "two pauses need two resumes";
    send(session(), "resume");
    system.calculate();
    EXPECT_EQ(system.counting->updates, 2);

    // A stray resume does not leave a debt that freezes the next pause for good.
    send(session(), "resume");
    EXPECT_EQ(system.pause_count(), 0);
    system.calculate();
    EXPECT_EQ(system.counting->updates, 3);
    // With the count held at 0 by the check above, this pause makes it 1 and a single resume is
    // enough to run again.
    send(session(), "pause");
    EXPECT_TRUE(system.paused());
    send(session(), "resume");
    system.calculate();
    EXPECT_EQ(system.counting->updates, 4);
}

TEST_F(GameScreenTest, AttachedGamesPushTheirScreenAndDetachPopsIt)
{
    start_game();
    ASSERT_TRUE(system.game_screen());
    EXPECT_EQ(system.top(), system.game_screen());
    EXPECT_TRUE(system.game_screen_active());
    EXPECT_EQ(screen().resource_group(), "game");
    // The input handler hangs below the screen's root control, which is how it comes to receive
    // events.
    EXPECT_EQ(screen().input_handler().parent(), &screen().control());

    // Stopping the game does not empty the stack by itself; the following calculate() does.
    session().stop_game();
    system.calculate();
    EXPECT_TRUE(system.empty());
    EXPECT_FALSE(system.game_screen()) << "released by the update after the detach";
    EXPECT_FALSE(system.game_screen_active());

    // Without the push flag the stack stays as it is, and the detach pops nothing.
    auto other = boost::make_shared<orvel::kiln::BasicScreen>();
    // A foreign screen is put on the stack to show that neither start nor stop touches it.
    system.push(other);
    start_game(false);
    // The screen counts as shown because the game has one, but not as active, since it is not on
    // top of the stack.
    EXPECT_TRUE(system.game_screen_shown());
    EXPECT_FALSE(system.game_screen_active());
    EXPECT_EQ(system.top(), other);
    session().stop_game();
    system.calculate();
    EXPECT_EQ(system.top(), other);
}

TEST_F(GameScreenTest, TheSurveyStopsTheGame)
{
    start_game();
    send(session(), "survey_screen_pushing");
    // The game is gone within the dispatch. Its screen leaves the stack with the next update.
    EXPECT_FALSE(session().game());
    system.calculate();
    EXPECT_TRUE(system.empty());
}

TEST_F(GameScreenTest, CursorNamesMapToKindsAndUnknownCursorsShowTheHand)
{
    // The first three names have fixed kinds, 0, 1 and 11. "sword" is a custom name and asks for
    // 12.
    for (const char* name : {"normal", "hand", "none", "sword"})
        session().dispatcher().dispatch(SetCursorEvent(ActionId("set_cursor"), name));
    EXPECT_EQ(system.kinds, (std::vector<int>{0, 1, 11, 12}));
    EXPECT_EQ(orvel::kiln::app_cursor_kind(), 1) << "no resources: the hand instead of the custom cursor";
}

TEST_F(GameScreenTest, RenderablesJoinTheChosenLayerControlAndBadIndicesAreIgnored)
{
    start_game();
    std::vector<boost::shared_ptr<CountingRenderable>> made;
    // The valid indices are 0 to 2, so the last round sends one just past the end.
    for (int index = 0; index < 4; ++index) {
        made.push_back(boost::make_shared<CountingRenderable>());
        session().dispatcher().dispatch(AddRenderableEvent(made.back(), index, 0));
    }
    // No update has run since the dispatch, so the renderable is still waiting in the layer's
    // pending list.
    EXPECT_EQ(screen().layer0().layers().pending_count(), 1u);
    EXPECT_EQ(screen().layer1().layers().pending_count(), 1u);
    EXPECT_EQ(screen().layer2().layers().pending_count(), 1u);
    // A count of 1 means that only the test's own vector holds it and the rejected event left no
    // reference behind.
    EXPECT_EQ(made[3].use_count(), 1) << "index 3 is no render layer";
}

// The window made again in the other game area (the options' OK,
// Ctrl+Alt+Enter) changes the application's size under a running game:
// the screen and its layers, which clip what they draw, follow at the next
// update, paused or not.
TEST_F(GameScreenTest, TheScreenAndItsLayersFollowTheGameAreasSize)
{
    // Set before the game starts, so the screen is created at this size.
    app.mWidth = 1024;
    app.mHeight = 768;
    start_game();
    // Collects five sizes: the screen's root control, the three render layers and the control
    // layer. One that failed to follow would stand out in the comparison.
    const auto sizes = [this] {
        std::vector<std::pair<int, int>> found{
            {screen().control().dimensions().width, screen().control().dimensions().height}};
        for (int index = 0; index < 3; ++index)
            found.emplace_back(screen().render_layer(index)->dimensions().width,
                               screen().render_layer(index)->dimensions().height);
        found.emplace_back(screen().control_by_layer_index(1).dimensions().width,
                           screen().control_by_layer_index(1).dimensions().height);
        return found;
    };
    const std::vector<std::pair<int, int>> narrow(5, std::pair<int, int>(1024, 768));
    const std::vector<std::pair<int, int>> wide(5, std::pair<int, int>(1280, 768));
    EXPECT_EQ(sizes(), narrow);
    // The pause is never lifted here, so both size changes below are followed while paused.
    send(session(), "pause");
    app.mWidth = 1280;
    system.calculate();
    EXPECT_EQ(sizes(), wide);
    // Shrinking is checked as well as growing.
    app.mWidth = 1024;
    system.calculate();
    EXPECT_EQ(sizes(), narrow);
}

TEST_F(GameScreenTest, LayerControlsGetTimeUnlessPausedOrDisabled)
{
    start_game();
    // Time given since the last look, per layer control.
    float seen[3] = {};
    // pending_time() is a running total, so the difference to the last reading gives what the
    // latest frames added. Each call moves the mark forward.
    const auto given = [&](int index) {
        const float now = screen().render_layer(index)->pending_time();
        const float delta = now - seen[index];
        seen[index] = now;
        return delta;
    };
    // Sets the marks, because the frame run by start_game() may already have given the layers
    // time.
    for (int index = 0; index < 3; ++index)
        given(index);
    screen().freeze_control_layer(0, true);
    system.calculate();
    EXPECT_FLOAT_EQ(given(0), 0.0f) << "disabled layer0 gets none";
    EXPECT_FLOAT_EQ(given(1), 0.01f);
    EXPECT_FLOAT_EQ(given(2), 0.01f);
    // The number is the container's and not the render layer's: containers 0, 2 and 3 are render
    // layers 0, 1 and 2. Freezing 2 therefore stops render layer 1, as the last checks show.
    screen().freeze_control_layer(2, true);
    send(session(), "pause");
    system.calculate();
    for (int index = 0; index < 3; ++index)
        EXPECT_FLOAT_EQ(given(index), 0.0f) << "paused: no layer gets time";
    // Only the pause ends here. The two freezes stay in force, so layer1 still gets nothing.
    send(session(), "resume");
    system.calculate();
    EXPECT_FLOAT_EQ(given(1), 0.0f) << "disabled layer1 gets none";
    EXPECT_FLOAT_EQ(given(2), 0.01f) << "layer2 always does";
}

TEST_F(GameScreenTest, AttachedControlsAreOrderedByKeyBehindTheUnkeyedOnes)
{
    start_game();
    orvel::kiln::Control plain, five, one, three, three_too;
    // Attached directly, without a key, so it has to stay in front of the keyed ones.
    screen().control_layer().attach(&plain);
    const auto attach = [&](orvel::kiln::Control& control, int parent, int key) {
        session().dispatcher().dispatch(AttachControlEvent(&control, parent, key));
    };
    // The keys arrive as 5, 1, 3, 3 and must end up as 1, 3, 3, 5, with the two equal ones in the
    // order they came.
    attach(five, 1, 5);
    attach(one, 1, 1);
    attach(three, 1, 3);
    attach(three_too, 1, 3);
    std::vector<orvel::kiln::Control*> order;
    for (Kiln::Widget* widget : screen().control_layer().impl().Children())
        order.push_back(orvel::kiln::Control::control_of(widget));
    EXPECT_EQ(order, (std::vector<orvel::kiln::Control*>{&plain, &one, &three, &three_too, &five}));

    orvel::kiln::Control stray;
    attach(stray, 4, 0);
    EXPECT_EQ(stray.parent(), nullptr) << "parent index 4 is no layer";
    // A keyed control that moved elsewhere loses its key under the old parent.
    attach(one, 3, 0);
    // Parent index 3 is the control of render layer 2.
    EXPECT_EQ(one.parent(), &screen().layer2());
    // The key changes from 3 to 9 under the same parent, which moves the control behind the one
    // with key 5.
    attach(three, 1, 9);
    order.clear();
    for (Kiln::Widget* widget : screen().control_layer().impl().Children())
        order.push_back(orvel::kiln::Control::control_of(widget));
    EXPECT_EQ(order, (std::vector<orvel::kiln::Control*>{&plain, &three_too, &five, &three}));
}

// Lists the children in the order the container keeps them, translated from widgets back to their
// controls so they can be compared by address.
std::vector<orvel::kiln::Control*> children_of(orvel::kiln::Control& container)
{
    std::vector<orvel::kiln::Control*> children;
    for (Kiln::Widget* widget : container.impl().Children())
        children.push_back(orvel::kiln::Control::control_of(widget));
    return children;
}

TEST_F(GameScreenTest, TheFourContainersLieAmongTheRootsChildrenInTheirOrder)
{
    start_game();
    const std::vector<orvel::kiln::Control*> root = children_of(screen().control());
    std::vector<size_t> places;
    for (int container = 0; container < 4; ++container) {
        orvel::kiln::Control* control = screen().parent_control(container);
        ASSERT_NE(control, nullptr);
        // A container that is not among the children gives root.size() as its place, which the
        // check after this one rejects.
        places.push_back(size_t(std::find(root.begin(), root.end(), control) - root.begin()));
        EXPECT_LT(places.back(), root.size());
    }
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end()));
    // Containers 0, 2 and 3 are the render-layer controls of groups 0, 1 and 2.
    EXPECT_EQ(screen().parent_control(0), screen().render_layer(0));
    EXPECT_EQ(screen().parent_control(1), &screen().control_layer());
    EXPECT_EQ(screen().parent_control(2), screen().render_layer(1));
    EXPECT_EQ(screen().parent_control(3), screen().render_layer(2));
}

// The order values the objects of the game layers send: 0 for message boxes
// and tooltips, 1 for the task window's help box, 9 for the inventory
// message box and the teleport animation.
TEST_F(GameScreenTest, AttachControlPutsHigherOrdersLaterAndKeepsEqualOrdersInSequence)
{
    start_game();
    // Container 2 is the control of render layer 1, so the ordering rules are tested on a render
    // layer and not only on the control layer.
    orvel::kiln::Control& container = *screen().parent_control(2);
    // The container may have children of its own. They are remembered so that ours() can check
    // they stay in front and then leave them out.
    const std::vector<orvel::kiln::Control*> before = children_of(container);
    const auto attach = [&](orvel::kiln::Control& control, int order) {
        session().dispatcher().dispatch(AttachControlEvent(&control, 2, order));
        EXPECT_EQ(control.parent(), &container) << "attached within the dispatch";
    };
    const auto ours = [&] {
        std::vector<orvel::kiln::Control*> children = children_of(container);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), children.begin()));
        return std::vector<orvel::kiln::Control*>(children.begin() + std::ptrdiff_t(before.size()),
                                                  children.end());
    };
    // The first is attached without an order, the others through the action.
    orvel::kiln::Control direct, teleport, message_box, help, first_tooltip, second_tooltip;
    container.attach(&direct);
    attach(teleport, 9);
    attach(message_box, 0);
    EXPECT_EQ(ours(), (std::vector<orvel::kiln::Control*>{&direct, &message_box, &teleport}))
        << "order 9 then 0: the order-9 control ends last; the direct child stays ahead";
    attach(first_tooltip, 1);
    attach(second_tooltip, 1);
    EXPECT_EQ(ours(), (std::vector<orvel::kiln::Control*>{&direct, &message_box, &first_tooltip,
                                                          &second_tooltip, &teleport}))
        << "equal orders keep the sequence they were sent in";
    // Order 0 again: it goes behind the message box, which has the same order and came first, and
    // in front of the two with order 1.
    attach(help, 0);
    EXPECT_EQ(ours(), (std::vector<orvel::kiln::Control*>{&direct, &message_box, &help, &first_tooltip,
                                                          &second_tooltip, &teleport}));
    // Sent again with a higher order than the others: to the end.
    attach(message_box, 10);
    EXPECT_EQ(ours(), (std::vector<orvel::kiln::Control*>{&direct, &help, &first_tooltip, &second_tooltip,
                                                          &teleport, &message_box}));
    // A later record of the same control replaces the first; among equal
    // orders it now counts as sent last.
    attach(message_box, 0);
    // Back at order 0, the message box now stands behind the help box, although it was sent first
    // at the start.
    EXPECT_EQ(ours(), (std::vector<orvel::kiln::Control*>{&direct, &help, &message_box, &first_tooltip,
                                                          &second_tooltip, &teleport}));
}

TEST_F(GameScreenTest, AttachControlToAContainerOutsideZeroToThreeDoesNothing)
{
    start_game();
    orvel::kiln::Control stray, kept;
    // A control with a known place and order, to see whether a bad request disturbs it.
    session().dispatcher().dispatch(AttachControlEvent(&kept, 1, 5));
    const std::vector<orvel::kiln::Control*> layer = children_of(screen().control_layer());
    // One value just past each end of the valid range.
    for (int container : {4, -1}) {
        SCOPED_TRACE(container);
        session().dispatcher().dispatch(AttachControlEvent(&stray, container, 0));
        EXPECT_EQ(stray.parent(), nullptr);
        // A bad container must not take the control from its old parent either.
        session().dispatcher().dispatch(AttachControlEvent(&kept, container, 0));
        EXPECT_EQ(kept.parent(), &screen().control_layer()) << "a control stays where it was";
    }
    EXPECT_EQ(children_of(screen().control_layer()), layer);
    // Its record in container 1 is still order 5: a control sent with 4 comes before it.
    orvel::kiln::Control four;
    // This tells the two outcomes apart: had the rejected requests overwritten the order with 0,
    // the new control with order 4 would land behind the kept one.
    session().dispatcher().dispatch(AttachControlEvent(&four, 1, 4));
    const std::vector<orvel::kiln::Control*> after = children_of(screen().control_layer());
    // Stops the test before the second to last element is read from a list that is too short.
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after[after.size() - 2], &four);
    EXPECT_EQ(after.back(), &kept);
}

TEST_F(GameScreenTest, WithoutAnAttachedGameTheRecordsAreNotHandled)
{
    // No game was started, so there is no game screen to act on the two records sent here.
    orvel::kiln::Control control;
    session().dispatcher().dispatch(AttachControlEvent(&control, 2, 0));
    EXPECT_EQ(control.parent(), nullptr);
    auto renderable = boost::make_shared<CountingRenderable>();
    session().dispatcher().dispatch(AddRenderableEvent(renderable, 0, 0));
    EXPECT_EQ(renderable.use_count(), 1);
}

TEST(GameActionRecords, RecordsCarryTheirIdsAndShareOnlyTheRenderable)
{
    auto renderable = boost::make_shared<CountingRenderable>();
    {
        // The record shares ownership of the renderable, so the count is 2 while it lives and 1
        // after the scope ends.
        const AddRenderableEvent add(renderable, 0, 2);
        EXPECT_EQ(add.id.name(), "add_renderable");
        EXPECT_EQ(add.renderable, renderable);
        EXPECT_EQ(add.group, 0);
        EXPECT_EQ(add.layer, 2);
        EXPECT_EQ(renderable.use_count(), 2);
    }
    EXPECT_EQ(renderable.use_count(), 1);
    orvel::kiln::Control control;
    {
        // The control goes in as a plain pointer, so building and destroying the record does not
        // change its parent.
        const AttachControlEvent attach(&control, 2, 9);
        EXPECT_EQ(attach.id.name(), "attach_control");
        EXPECT_EQ(attach.control, &control);
        EXPECT_EQ(attach.container, 2);
        EXPECT_EQ(attach.order, 9);
    }
    EXPECT_EQ(control.parent(), nullptr) << "the record leaves the control alone";
}

TEST_F(GameScreenTest, InputReachesEveryHandlerWithTheHandledFlag)
{
    start_game();
    LogHandler a(log, "a"), b(log, "b");
    add_handler(&a);
    add_handler(&b);
    EXPECT_EQ(log, (Log{"a.move 0,0 h", "b.move 0,0 h"})) << "a new handler learns the position, as handled";
    log.clear();

    auto& control = screen().input_handler();
    input.set_cursor_position(30, 40);
    control.handle(orvel::kiln::PositionEvent(input, {30, 40}));
    orvel::kiln::SelectReleaseEvent release(input);
    // A nonzero value marks the event as handled. The handlers are still called and only get the
    // flag.
    release.set_handled(7);
    control.handle(release);
    // 0x77 is 119, the number that appears in the log.
    control.handle(orvel::kiln::KeyPressEvent(input, 0x77));
    EXPECT_EQ(log, (Log{"a.move 30,40", "b.move 30,40", "a.up h", "b.up h", "a.key 119", "b.key 119"}));

    // Outside the screen nothing moves; a press at a new point first moves.
    log.clear();
    // The event carries 0,0, which lies inside the screen and differs from the last point, yet
    // nothing is logged. The position held by the input decides.
    input.set_cursor_position(5000, 40);
    control.handle(orvel::kiln::PositionEvent(input, {0, 0}));
    EXPECT_TRUE(log.empty());
    // The handlers last saw 30,40. The press at 31,40 therefore sends the move to both of them
    // before either gets the press.
    input.set_cursor_position(31, 40);
    control.handle(orvel::kiln::SelectPressEvent(input));
    EXPECT_EQ(log, (Log{"a.move 31,40", "b.move 31,40", "a.down", "b.down"}));
}

TEST_F(GameScreenTest, AHandlerMayDetachItselfOrAttachAnotherDuringAPress)
{
    start_game();
    LogHandler a(log, "a"), b(log, "b"), c(log, "c");
    // Changes the handler list from inside the walk over it. The walk uses a copy, so b is still
    // called, and c gets its greeting move at once but not this press.
    a.on_down = [&] {
        remove_handler(&a);
        add_handler(&c);
    };
    add_handler(&a);
    add_handler(&b);
    log.clear();
    screen().input_handler().handle(orvel::kiln::SelectPressEvent(input));
    EXPECT_EQ(log, (Log{"a.down", "c.move 0,0 h", "b.down"})) << "c joins from the next event";
    log.clear();
    // The cursor has not moved since the first press, so no move lines appear and only the new
    // list, b and c, is called.
    screen().input_handler().handle(orvel::kiln::SelectPressEvent(input));
    EXPECT_EQ(log, (Log{"b.down", "c.down"}));
    remove_handler(&a); // not entered: no change
    EXPECT_EQ(screen().input_handler().handlers().size(), 2u);
}

TEST_F(GameScreenTest, NoHandlerIsCalledWithoutARunningGame)
{
    start_game();
    LogHandler a(log, "a");
    add_handler(&a);
    log.clear();
    // State -1 stands for a game that is attached but not running. Both the press and the key must
    // be held back.
    game->set_state(-1);
    screen().input_handler().handle(orvel::kiln::SelectPressEvent(input));
    screen().input_handler().handle(orvel::kiln::KeyPressEvent(input, 13));
    EXPECT_TRUE(log.empty());
    // This reference keeps the screen alive after the stop, so it can still be sent an event.
    auto kept = system.game_screen();
    session().stop_game();
    // No update has run since the stop, so this checks the time before the system lets go of the
    // screen.
    kept->input_handler().handle(orvel::kiln::SelectPressEvent(input));
    EXPECT_TRUE(log.empty());
}

TEST_F(GameScreenTest, ActionsStopReachingTheScreenOnceItIsDetached)
{
    start_game();
    auto kept = system.game_screen();
    session().stop_game();
    // The detach is completed by this update. From here on only the test's own reference holds the
    // screen.
    system.calculate();
    LogHandler a(log, "a");
    // The action still goes out on the bus, but the detached screen no longer listens and its list
    // stays empty.
    add_handler(&a);
    EXPECT_TRUE(kept->input_handler().handlers().empty());
    EXPECT_EQ(kept->input_handler().parent(), nullptr);
}

// Kept outside the test because the loader takes a plain function pointer, which cannot capture a
// local counter.
int loads = 0;
HMODULE counting_load(LPCSTR)
{
    // The null result reports a failed load, so the callback would have no library to use even if
    // it did ask.
    ++loads;
    return nullptr;
}

TEST_F(GameScreenTest, F8OutsideDesignModeLoadsNoLibrary)
{
    orvel::lua_debug_wnd::DebugLuaWndCallback::Loader loader;
    loader.load = &counting_load;
    orvel::lua_debug_wnd::DebugLuaWndCallback::set_loader(loader);
    // 119 is the key code of F8. It is sent twice, so a repeated press must not load anything
    // either.
    system.on_window_message(256, 119, 0);
    system.on_window_message(256, 119, 0);
    EXPECT_EQ(loads, 0);
    EXPECT_FALSE(orvel::lua_debug_wnd::DebugLuaWndCallback::instance().is_open());
    // The callback instance and its loader are shared by the whole process, so both are put back
    // for the tests that follow.
    orvel::lua_debug_wnd::DebugLuaWndCallback::release();
    orvel::lua_debug_wnd::DebugLuaWndCallback::set_loader({});
}

TEST(PacketActionRegistrator, ItsHandlersEndWithIt)
{
    // The bus is declared outside the scope and outlives the registrator, which is what leaves it
    // able to show that the handlers are gone.
    logic::ActionDispatcher bus;
    int calls = 0;
    {
        logic::PacketActionRegistrator registrator(&bus);
        registrator.register_action(ActionId("pause"), [&](const logic::BaseAction&) { ++calls; });
        registrator.register_action(ActionId("resume"), [&](const logic::BaseAction&) { ++calls; });
        bus.dispatch(logic::BaseAction(ActionId("pause")));
    }
    // Same action as before, now after the registrator's end. The count stays at 1 if the handler
    // went with it.
    bus.dispatch(logic::BaseAction(ActionId("pause")));
    bus.dispatch(logic::BaseAction(ActionId("resume")));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(bus.has_handlers(ActionId("resume")));
}

} // namespace
