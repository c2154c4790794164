// The building screen's hidden-object play on a real town and an interior
// written by tools/a3d: the task it takes up (at entry, once active, once
// the town's list fills), hits and misses, the taken item flying to the
// panel, what follows the last item, the camera's pan and the ways out
// through close_building_screen.
#include "../hidden/HiddenTown.h"

#include "a3d/AnimationRender.h"
#include "ash_hollow/screens/WhirlFlyToInventorySlotRenderable.h"
#include "ash_hollow/screens/building/BuildingCharacters.h"
#include "ash_hollow/screens/shops/ScrollTabControl.h"
#include "ash_hollow/screens/hidden/GatherItemsControl2.h"
#include "ash_hollow/screens/hidden/HOSPanelControl.h"
#include "game/gui/renderables/ImageRenderable.h"
#include "game/gui/renderables/TextRenderable.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "orvel_kiln_gui/widgets/ImageSpot.h"
#include "kiln/graphics/MemoryImage.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/tasks/kinds/HOSTaskSceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;
namespace a3d = orvel::kiln::a3d;
using Screen = ah::AHMainBuildingScreenControl;
using Task = sv::HOSTaskSceneObject;

// Null means no interior, no animation or no such object. The tests use it both to tell which
// interior is loaded and to read an object's visibility; in the second use the object must exist.
a3d::Object* hidden_room_object(const Screen& screen, const std::string& name)
{
    std::vector<boost::shared_ptr<a3d::Object>> found;
    if (screen.interior() && screen.interior()->animation())
        screen.interior()->animation()->find_objects(name, found);
    return found.empty() ? nullptr : found.front().get();
}

bool hidden_logged(const std::vector<std::string>& log, const std::string& line)
{
    return std::find(log.begin(), log.end(), line) != log.end();
}

// A town with hidden-object tasks and the taverna's screen over it. The screen is declared after
// the town and so destroyed before it, as it was given a plain pointer to the town's scene.
struct HiddenPlace
{
    explicit HiddenPlace(const std::string& tasks = "hos", bool start = true) : place(tasks)
    {
        // Tasks have to be started before the screen is made if it is to find one at entry.
        // Passing false gives a town whose task list is still empty.
        if (start)
            place.start_tasks();
        screen = boost::make_shared<Screen>(place.town.scene.get(), "taverna");
    }
    // Each update moves the fade by 0.54, so cover and uncover take two updates each, four in all.
    // The limit of ten only stops a screen that never opens; tests that depend on it assert
    // is_opened().
    void open()
    {
        for (int i = 0; i < 10 && !screen->is_opened(); ++i)
            screen->on_update(0.3f);
    }
    // The event takes its place from the input, so the cursor is moved first. The result tells
    // that the screen handled the press, not that an item was taken: a miss returns true as well.
    bool press_at(int x, int y)
    {
        input.set_cursor_position(x, y);
        return bool(screen->handle(orvel::kiln::SelectPressEvent(input)));
    }
    bool move_to(int x, int y)
    {
        input.set_cursor_position(x, y);
        return bool(screen->handle(orvel::kiln::PositionEvent(input, {0, 0})));
    }

    ash_hollow_test::HiddenTown place;
    boost::shared_ptr<Screen> screen;
    orvel::kiln::Input input;
};

TEST(AHBuildingHiddenObjects, AnActiveTaskOfTheBuildingChoosesTheInteriorAndBringsThePanel)
{
    HiddenPlace p;
    ASSERT_TRUE(p.screen->hos_task());
    EXPECT_EQ(p.screen->hos_task(), p.place.task<Task>("hos"));
    EXPECT_FALSE(p.screen->quests_mode());
    // "coin_1" exists in the task's interior and not in the building's own, so finding it tells
    // which of the two was loaded.
    EXPECT_TRUE(hidden_room_object(*p.screen, "coin_1")) << "the task's interior";
    p.screen->on_update(0.6f);
    EXPECT_TRUE(p.screen->hos_panel().visible());
    // The panel lists kinds, not single items: the three coins share one entry.
    EXPECT_EQ(p.screen->hos_panel().shown_kinds(), (std::vector<std::string>{"coin", "key"}));
    EXPECT_TRUE(p.screen->interior_scroll_mover().is_showing("hos_panel_control"));
}

TEST(AHBuildingHiddenObjects, AGatherItemsTaskOfTheBuildingGetsItsControlOverTheInterior)
{
    HiddenPlace p("gather_items");
    ASSERT_TRUE(p.screen->gather_task());
    ASSERT_TRUE(p.screen->gather_control());
    // The control is made together with the screen but stays invisible until the cover is
    // complete, which the update of 0.6 s brings about.
    EXPECT_FALSE(p.screen->gather_control()->visible());
    p.screen->on_update(0.6f);
    EXPECT_TRUE(p.screen->gather_control()->visible());
    EXPECT_EQ(p.screen->gather_control()->item_at({10, 10}), nullptr);
    EXPECT_EQ(p.screen->gather_control()->blink_items(), std::vector<std::string>{}) << "the taverna has no key";
}

TEST(AHBuildingHiddenObjects, AHitTakesTheItemAndAMissOnlySounds)
{
    HiddenPlace p;
    p.open();
    ASSERT_TRUE(p.screen->is_opened());
    EXPECT_TRUE(p.press_at(120, 120));
    const auto task = p.screen->hos_task();
    EXPECT_EQ(task->found_items(), std::set<std::string>{"coin_1"});
    // One of the three coins is taken, so the entry of their kind counts the two that are left.
    EXPECT_EQ(p.screen->hos_panel().item_text("coin")->text(), L"Coin x2");
    EXPECT_FLOAT_EQ(hidden_room_object(*p.screen, "coin_1")->visibility, 0.0f);
    EXPECT_GT(p.place.sounds->count("hos_item_taken"), 0);
    EXPECT_EQ(p.place.renderables_added, 1);
    ASSERT_TRUE(p.screen->flying_item());
    const boost::shared_ptr<Kiln::Image> cut = p.screen->flying_item()->picture()->image();
    ASSERT_TRUE(cut);
    // The flying picture is cut from the item as the room shows it. The pixel at (20, 20) is its
    // middle and must not be transparent, which an empty cut would be.
    EXPECT_EQ(cut->GetWidth(), 40) << "the item as drawn, on the software path";
    EXPECT_GT(cut->GetPixel(20, 20).mAlpha, 0);

    const auto first = p.screen->flying_item();
    // Taking the key while the coin is still in flight starts a second renderable, and the screen
    // now keeps the newer one.
    EXPECT_TRUE(p.press_at(410, 110));
    EXPECT_NE(p.screen->flying_item(), first) << "the second one is kept";
    // An item's shadow and cover go with it, or they would stay behind in the room without the
    // key.
    for (const char* name : {"key", "key_shadow", "key_cover"})
        EXPECT_FLOAT_EQ(hidden_room_object(*p.screen, name)->visibility, 0.0f) << name;

    for (const auto& [x, why] : {std::pair{50, "nothing"}, std::pair{520, "the cup is no item"},
                                 std::pair{120, "taken already"}}) {
        // The count is read before each press, as every round adds to it; the misses must change
        // neither the found items nor the number of flights.
        const int before = p.place.sounds->count("hos_miss_click");
        EXPECT_TRUE(p.press_at(x, 120));
        EXPECT_GT(p.place.sounds->count("hos_miss_click"), before) << why;
    }
    EXPECT_EQ(task->found_items().size(), 2u);
    EXPECT_EQ(p.place.renderables_added, 2);
}

TEST(AHBuildingHiddenObjects, TheLastItemCompletesTheTaskAndTheRoomChanges)
{
    HiddenPlace p;
    p.open();
    // The first three presses take the coins and the one at 410 the key, which is all the task
    // asks for.
    for (int x : {120, 220, 320, 410})
        p.press_at(x, 120);
    ASSERT_TRUE(p.place.task<Task>("hos")->is_complete());
    const int misses = p.place.sounds->count("hos_miss_click");
    // The task is complete but the screen has not been updated yet, so it still holds it. A press
    // in this gap must not even sound as a miss.
    p.press_at(120, 120);
    EXPECT_EQ(p.place.sounds->count("hos_miss_click"), misses) << "a completed task takes no presses";
    // The change of room waits for the next update: the task is let go, the interior replaced, the
    // panel slid out and the owl brought in.
    p.screen->on_update(0.1f);
    EXPECT_FALSE(p.screen->hos_task());
    EXPECT_TRUE(hidden_room_object(*p.screen, "bench")) << "the after-complete interior";
    EXPECT_TRUE(p.screen->interior_scroll_mover().is_hiding("hos_panel_control"));
    ASSERT_TRUE(p.screen->characters());
    EXPECT_TRUE(p.screen->characters()->has_simple_character("owl"));
    // The owl is also entered among the scene's active characters, so it is known beyond this
    // screen.
    EXPECT_TRUE(p.place.town.scene->quests->active_characters.count("owl"));
    // After 0.1 s at one full fade a second the alpha is 0.1 * 255 = 25.5, rounded to 26.
    EXPECT_EQ(p.screen->characters()->simple_characters().back().spot->color().mAlpha, 26)
        << "it fades in from nothing: one step of 0.1 s";
}

TEST(AHBuildingHiddenObjects, ATaskThatBecomesActiveInsideIsTakenUp)
{
    HiddenPlace p("hos_2; hos_3");
    EXPECT_FALSE(p.screen->hos_task()) << "waits for hos_3";
    p.open();
    EXPECT_FALSE(hidden_room_object(*p.screen, "coin_1")) << "the building's own interior";
    // Completing hos_3 makes hos_2 active while the player is already inside. The next update
    // takes it up and swaps the building's own interior for the task's.
    p.place.task<Task>("hos_3")->set_complete(true);
    p.screen->on_update(0.1f);
    ASSERT_TRUE(p.screen->hos_task());
    EXPECT_EQ(p.screen->hos_task()->task_name(), "hos_2");
    EXPECT_TRUE(hidden_room_object(*p.screen, "coin_1"));
    EXPECT_TRUE(p.screen->hos_panel().visible());
    EXPECT_TRUE(p.screen->interior_scroll_mover().is_showing("hos_panel_control"));
}

TEST(AHBuildingHiddenObjects, ASecondActiveTaskWaitsForTheNextVisit)
{
    HiddenPlace p("hos; hos_4");
    EXPECT_EQ(p.screen->hos_task()->task_name(), "hos");
    p.open();
    for (int x : {120, 220, 320, 410})
        p.press_at(x, 120);
    // The first update lets go of the finished task. The second would be the chance to take up
    // hos_4, and the screen must stay without a task.
    p.screen->on_update(0.1f);
    p.screen->on_update(0.1f);
    EXPECT_FALSE(p.screen->hos_task());
}

TEST(AHBuildingHiddenObjects, ATownWithoutTasksTakesUpTheFirstTaskOfTheBuildingOnceListed)
{
    HiddenPlace p("hos_2; hos_3", false);
    EXPECT_TRUE(p.screen->quests_mode());
    p.open();
    // The list fills only after the screen has opened without tasks. This ends the quests mode at
    // the next update, and the building's first task is taken.
    p.place.start_tasks();
    p.screen->on_update(0.1f);
    EXPECT_FALSE(p.screen->quests_mode());
    ASSERT_TRUE(p.screen->hos_task()) << "even while it is not active";
    EXPECT_EQ(p.screen->hos_task()->task_name(), "hos_2");
    // hos_2 still waits for hos_3, so the task is held but its panel does not slide in.
    EXPECT_FALSE(p.screen->interior_scroll_mover().is_showing("hos_panel_control"));
}

TEST(AHBuildingHiddenObjects, EscapeAndThePanelsExitLeaveThroughCloseBuildingScreen)
{
    for (bool escape : {true, false}) {
        HiddenPlace p;
        p.open();
        // The exit press below is aimed at a fixed point of the panel, so the panel must have
        // finished sliding in.
        for (int i = 0; i < 30 && !p.screen->interior_scroll_mover().is_shown("hos_panel_control"); ++i)
            p.screen->on_update(0.1f);
        // Clearing the log here makes sure that the close request found below comes from this way
        // out and not from the opening.
        p.place.town.log.clear();
        if (escape) {
            // Key code 27 is Escape.
            EXPECT_TRUE(p.screen->handle(orvel::kiln::KeyPressEvent(p.input, 27)));
        } else {
            p.input.set_cursor_position(960, 700);
            EXPECT_TRUE(p.screen->hos_panel().handle(orvel::kiln::SelectPressEvent(p.input)));
        }
        EXPECT_TRUE(p.screen->closing()) << escape;
        EXPECT_TRUE(p.screen->is_closing()) << escape;
        // The screen counts as closing at once; the town is updated before its log is searched for
        // the request.
        p.place.town.update();
        EXPECT_TRUE(hidden_logged(p.place.town.log, "close_building_screen")) << escape;
        // Once closing, the screen takes neither a second Escape nor a press on an item, so the
        // request is not repeated and no coin is lost to a visit that is over.
        EXPECT_FALSE(p.screen->handle(orvel::kiln::KeyPressEvent(p.input, 27))) << "closing: ignored";
        EXPECT_FALSE(p.press_at(120, 120));
        EXPECT_TRUE(p.screen->hos_task()->found_items().empty());
    }
}

TEST(AHBuildingHiddenObjects, LeavingEndsTheFlyingItemAndHidesThePanel)
{
    HiddenPlace p;
    // Two tabs would normally bring up the tab selector; with a task running the hidden-object
    // panel takes its place.
    p.screen->add_tab("one", boost::make_shared<ah::ScrollTabControl>(), true);
    p.screen->add_tab("two", boost::make_shared<ah::ScrollTabControl>(), false);
    p.open();
    EXPECT_FALSE(p.screen->tab_selector()) << "the panel, not the tab selector";
    p.press_at(120, 120);
    // This reference keeps the renderable alive after the screen has dropped it, so that its death
    // can be checked.
    const auto flying = p.screen->flying_item();
    ASSERT_TRUE(flying);
    p.screen->close_building_screen();
    // From the open state the cover needs six updates of 0.18 each. At full cover the flight is
    // ended and the panel hidden, out of the player's sight.
    for (int i = 0; i < 10 && p.screen->state() != Screen::uncover_out; ++i)
        p.screen->on_update(0.1f);
    EXPECT_TRUE(flying->is_dead());
    EXPECT_FALSE(p.screen->flying_item());
    EXPECT_FALSE(p.screen->hos_panel().visible());
}

TEST(AHBuildingHiddenObjects, InAReadOnlyBuildingPressesTakeNothing)
{
    HiddenPlace p;
    p.open();
    p.screen->set_read_only(true);
    // The press is still handled, so it goes no further, but it neither takes the coin lying there
    // nor sounds as a miss.
    EXPECT_TRUE(p.press_at(120, 120));
    EXPECT_TRUE(p.screen->hos_task()->found_items().empty());
    EXPECT_EQ(p.place.sounds->count("hos_miss_click"), 0);
}

// The taverna's interior has the camera of a 1024-wide window at x 0.
float pan_camera_x(const Screen& screen)
{
    return screen.interior()->animation()->current_camera->transformation().position.x;
}

TEST(AHBuildingPan, TheCameraFollowsTheCursorOnceItCameNearTheMiddle)
{
    ash_hollow_test::BuildingTown place(false);
    Screen screen(place.town.scene.get(), "taverna");
    ASSERT_TRUE(screen.interior());
    ASSERT_TRUE(screen.interior()->animation()->current_camera);
    ASSERT_EQ(screen.dimensions().width, 1024);
    ASSERT_FALSE(screen.camera_switch_pending());
    const float centre = screen.camera_center_x();
    orvel::kiln::Input input;
    // Once engaged, the camera stands at centre - (x - 512) * 50 / 256: cursor 526 gives 14 * 50 /
    // 256 = 2.734375. At 600 and 700 the cursor has not yet been near the middle and the camera
    // stays at 0; after 526 the pan stays engaged, so the second 600 moves it by 17.1875.
    const struct
    {
        int x;
        bool engaged;
        float camera;
    } moves[] = {{600, false, 0.0f}, {700, false, 0.0f}, {526, true, centre - 2.734375f},
                 {768, true, centre - 50.0f}, {256, true, centre + 50.0f}, {600, true, centre - 17.1875f}};
    for (const auto& move : moves) {
        input.set_cursor_position(move.x, 300);
        // Moves are reported as handled even before the pan is engaged.
        EXPECT_TRUE(screen.handle(orvel::kiln::PositionEvent(input, {0, 0})));
        EXPECT_EQ(screen.pan_engaged(), move.engaged) << move.x;
        EXPECT_NEAR(pan_camera_x(screen), move.camera, 1e-3f) << move.x;
    }
}

TEST(AHBuildingPan, WhileTheEnteringCameraPlaysTheCursorChangesNothing)
{
    ash_hollow_test::BuildingTown place(true);
    Screen screen(place.town.scene.get(), "taverna");
    ASSERT_TRUE(screen.camera_switch_pending());
    orvel::kiln::Input input;
    // The exact middle of the window would engage the pan at any other time, so only the pending
    // camera switch can hold it back.
    input.set_cursor_position(512, 300);
    screen.handle(orvel::kiln::PositionEvent(input, {0, 0}));
    EXPECT_FALSE(screen.pan_engaged());
}

} // namespace

namespace {

TEST(AHBuildingPresses, AnOpaquePixelOfACharacterClicksItUnlessAHiddenObjectTaskRuns)
{
    for (bool task_running : {false, true}) {
        ash_hollow_test::HiddenTown place("hos");
        // The owl has to be active before the screen is made and the tasks started before it too,
        // as both are looked up on the way in.
        place.town.scene->quests->active_characters.insert("owl");
        if (task_running)
            place.start_tasks();
        Screen screen(place.town.scene.get(), "taverna");
        for (int i = 0; i < 10 && !screen.is_opened(); ++i)
            screen.on_update(0.3f);
        ASSERT_TRUE(screen.characters());
        ASSERT_TRUE(screen.characters()->has_simple_character("owl"));
        ah::BuildingCharacters::CharacterRecord& owl = screen.characters()->simple_characters().front();
        // A picture transparent but for one pixel at (3, 2), nearly opaque.
        std::vector<std::uint32_t> bits(64, 0u);
        // The index is row * 8 + column, so these are the pixels (3, 2) and (4, 2). Their alphas
        // of 252 and 251 lie on either side of the limit: the first counts as opaque, the second
        // does not.
        bits[2 * 8 + 3] = 0xfcffffffu;
        bits[2 * 8 + 4] = 0xfbffffffu;
        auto picture = boost::make_shared<Kiln::MemoryImage>();
        picture->SetBits(bits.data(), 8, 8, true);
        owl.spot->set_image(picture);
        owl.spot->set_position({40, 50});
        // The picture stands at (40, 50), so a press at (43, 52) meets its pixel (3, 2) and one at
        // (44, 52) the fainter neighbour. The press at (3, 2) would hit only if the position were
        // not subtracted.
        const struct
        {
            int x, y;
            bool clicked;
        } presses[] = {{44, 52, false}, {43, 52, !task_running}, {3, 2, false}};
        // The lone character was clicked as the room was revealed: its
        // dialog goes before each press.
        for (const auto& press : presses) {
            place.town.scene->dialogs().clear();
            orvel::kiln::Input input;
            input.set_cursor_position(press.x, press.y);
            // Every press is handled, whether it meets the owl or not, so the click itself is read
            // from the dialog after the town's update.
            EXPECT_TRUE(screen.handle(orvel::kiln::SelectPressEvent(input)));
            place.town.update();
            EXPECT_EQ(place.town.scene->dialogs().has_dialog(), press.clicked) << press.x << " " << task_running;
        }
    }
}

} // namespace
