// The hidden-object panel over a real task and interior: kinds with counts
// and greying, the list kept or cleared by set_task, the hint (its target,
// its recharge and sound, nothing when every item is taken), the exit zone
// and the background's one holder.
#include "HiddenTown.h"

#include "a3d/AnimationRender.h"
#include "orvel/MathUtils.h"
#include "ash_hollow/hud/AHInterfaceSceneObject.h"
#include "ash_hollow/screens/BaseHintRenderable.h"
#include "ash_hollow/screens/HintControl.h"
#include "ash_hollow/screens/hidden/HOSPanelControl.h"
#include "game/gui/renderables/TextRenderable.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "orvel_kiln_gui/widgets/Animation3dButtonProp.h"
#include "sun_vale/tasks/kinds/HOSTaskSceneObject.h"
#include "webstats/WebStatistics.h"
#include "win/debug.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;
using Task = sv::HOSTaskSceneObject;

// Looks for the text anywhere in a queued event, so a value also matches a longer one that begins
// with it: "take&item=coin_1" would be found in an event for coin_10. Item names used here should
// not be prefixes of one another.
bool event_posted(const std::string& value)
{
    for (const std::string& event : WebStatistics::instance().queued_events())
        if (event.find("value=" + value) != std::string::npos)
            return true;
    return false;
}

// The panel is the last member and is built from place's scene, so it is also the first to go,
// before the interior, the task and the town it works on.
struct PanelPlace
{
    // The recharge time is not given to the panel directly. It becomes the length of the disabled
    // button's animation file, and the panel is expected to report it as hint_recharge_time.
    explicit PanelPlace(const std::string& tasks = "hos; hos_5", float recharge = 30.0f) : place(tasks, recharge)
    {
        place.start_tasks();
        task = place.task<Task>("hos");
        interior->set_animation(place.town.scene->scene_resources->animation("buildings/interiors/hos_room"));
    }
    std::wstring text(const std::string& kind) const { return panel.item_text(kind)->text(); }
    // The red channel alone is enough to tell the states apart: 255 while items of the kind remain
    // and 127 once the kind is greyed.
    int grey(const std::string& kind) const { return panel.item_text(kind)->color().mRed; }
    bool hidden_object_mode() const
    {
        return boost::dynamic_pointer_cast<ah::AHInterfaceSceneObject>(place.town.scene->interface)
            ->hidden_object_mode;
    }
    // The task is told first and the panel second, so that when the panel handles the item the
    // task already counts it as found.
    void take(const std::string& name)
    {
        task->item_found(name);
        panel.take_item(name);
    }

    ash_hollow_test::HiddenTown place;
    boost::shared_ptr<Task> task;
    boost::shared_ptr<orvel::kiln::a3d::AnimationRender> interior =
        boost::make_shared<orvel::kiln::a3d::AnimationRender>();
    ah::HOSPanelControl panel{place.town.scene.get()};
};

TEST(HOSPanel, KindsShowTheirCountsAndGreyOutOnceAllAreTaken)
{
    PanelPlace p;
    ASSERT_TRUE(p.task);
    ASSERT_TRUE(p.interior->has_animation());
    p.panel.set_task(p.interior, p.task);
    // Four items make two kinds: the number after the underscore is dropped, so coin_1, coin_2 and
    // coin_3 share one entry.
    EXPECT_EQ(p.panel.shown_kinds(), (std::vector<std::string>{"coin", "key"}));
    // The text comes from the pattern "%name% x%count%", here Coin and 3. A kind with a single
    // item shows its bare name without a count.
    EXPECT_EQ(p.text("coin"), L"Coin x3");
    EXPECT_EQ(p.text("key"), L"Key");
    EXPECT_EQ(p.grey("coin"), 255);
    EXPECT_TRUE(p.hidden_object_mode());
    // Each row holds the state after that coin is taken. Three coins fall to "Coin x2", then to
    // "Coin", and the last step leaves the text alone and changes only the colour. Starting with
    // coin_2 shows that the order of taking does not matter.
    const struct
    {
        const char* taken;
        const wchar_t* coin;
        int red;
    } steps[] = {{"coin_2", L"Coin x2", 255}, {"coin_1", L"Coin", 255}, {"coin_3", L"Coin", 127}};
    for (const auto& step : steps) {
        p.take(step.taken);
        EXPECT_EQ(p.text("coin"), step.coin) << step.taken;
        EXPECT_EQ(p.grey("coin"), step.red) << step.taken;
        EXPECT_TRUE(event_posted(std::string("take&item=") + step.taken));
    }
    EXPECT_EQ(p.grey("key"), 255);
    // The interface stays in hidden object mode while the key is left, although all the coins are
    // gone.
    EXPECT_TRUE(p.hidden_object_mode());
    p.take("key");
    EXPECT_EQ(p.grey("key"), 127);
    EXPECT_FALSE(p.hidden_object_mode()) << "every item is taken";
}

TEST(HOSPanel, KindsGoInByteOrderAndTheSameTaskAgainKeepsTheList)
{
    PanelPlace p;
    const auto other = p.place.task<Task>("hos_5");
    ASSERT_TRUE(other);
    p.panel.set_task(p.interior, other);
    // The order is by byte value, where capital Z (0x5A) comes before small a (0x61), so Zed leads
    // apple although the task lists apple first. Zed_2 is listed under Zed.
    EXPECT_EQ(p.panel.shown_kinds(), (std::vector<std::string>{"Zed", "apple"}));
    p.panel.set_task(p.interior, p.task);
    EXPECT_EQ(p.panel.shown_kinds(), (std::vector<std::string>{"coin", "key"}));
    // A text the panel would not write itself serves as a marker. If the second set_task with the
    // same task laid the list out again, the marker would be overwritten.
    p.panel.item_text("coin")->set_text(L"marked");
    p.panel.set_task(p.interior, p.task);
    EXPECT_EQ(p.text("coin"), L"marked") << "the same task changes nothing";
    p.panel.set_task(p.interior, nullptr);
    EXPECT_TRUE(p.panel.shown_kinds().empty());
}

TEST(HOSPanel, EveryLayoutAsksTheOneBackgroundHolderAgain)
{
    PanelPlace p;
    const auto other = p.place.task<Task>("hos_5");
    // The null task between rounds empties the list, so every round has to lay it out afresh, with
    // the tasks alternating. The number of kept holders must stay at one however often this
    // happens.
    for (int i = 0; i < 3; ++i) {
        p.panel.set_task(p.interior, i % 2 ? other : p.task);
        p.panel.set_task(p.interior, nullptr);
    }
    EXPECT_EQ(p.panel.kept_holder_count(), 1u) << "the background image is missing every time";
}

TEST(HOSPanel, TheHintFliesToAnUntakenItemAndRechargesWithItsSoundAtTenSeconds)
{
    PanelPlace p;
    p.panel.set_task(p.interior, p.task);
    ASSERT_TRUE(p.panel.hint_button());
    EXPECT_FLOAT_EQ(p.panel.hint_recharge_time(), 30.0f);
    p.take("coin_1");
    const std::vector<std::string> untaken{"coin_2", "coin_3", "key"};
    // The generator is seeded, drawn once to foretell the choice, then seeded again so that the
    // panel gets the same number. This holds only while the panel's first draw picks the item and
    // its list of untaken names has the order written above.
    platform::srand(7);
    const std::string expected = untaken[static_cast<std::size_t>(platform::rand()) % untaken.size()];
    platform::srand(7);
    p.panel.on_hint_pressed();
    EXPECT_TRUE(event_posted("hint&item=" + expected));
    EXPECT_FALSE(p.panel.hint_button()->enabled());
    ASSERT_TRUE(p.panel.hint_control());
    ASSERT_TRUE(p.panel.hint_control()->renderable()) << "the item has a rectangle in the interior";
    const orvel::kiln::a3d::Animation::Rect box =
        p.interior->animation()->dimensions(0.0f, expected);
    // The hint flies to the middle of the item's rectangle, rounded to whole pixels. For coin_2,
    // which covers 200 to 240 by 100 to 140, that is (220, 120).
    EXPECT_EQ(p.panel.hint_control()->renderable()->target,
              orvel::math::round_to_int(orvel::math::Point2<float>((box.left + box.right) / 2,
                                                                   (box.top + box.bottom) / 2)));
    ASSERT_FALSE(p.place.town.attached.empty());
    EXPECT_EQ(p.place.town.attached.back(), (std::pair<int, int>(1, 0)));

    // The steps add up to 9.9, 10.1, 29.9 and 30.1 seconds. They stop on either side of the sound
    // at 10 and the end at 30, so float rounding at the exact moments cannot decide the result.
    p.panel.on_update(9.9f);
    EXPECT_EQ(p.place.sounds->count("hint_recharged"), 0);
    p.panel.on_update(0.2f);
    // The count is kept because only its staying the same matters later. The final check against
    // it shows that the sound is not asked for again when the button comes back.
    const int played = p.place.sounds->count("hint_recharged");
    EXPECT_GT(played, 0) << "10 seconds after the hint";
    p.panel.on_update(19.8f);
    EXPECT_FALSE(p.panel.hint_button()->enabled());
    p.panel.on_update(0.2f);
    EXPECT_TRUE(p.panel.hint_button()->enabled()) << "30 seconds after the hint";
    EXPECT_EQ(p.place.sounds->count("hint_recharged"), played) << "once";
}

// The design puts the sound 10 seconds after the hint, but this recharge ends after 8, so that
// moment is never reached within it. The ten steps of one second go past both times.
TEST(HOSPanel, AShortRechargePlaysNoSound)
{
    PanelPlace p("hos", 8.0f);
    p.panel.set_task(p.interior, p.task);
    p.panel.on_hint_pressed();
    for (int i = 0; i < 10; ++i)
        p.panel.on_update(1.0f);
    EXPECT_TRUE(p.panel.hint_button()->enabled());
    EXPECT_EQ(p.place.sounds->count("hint_recharged"), 0);
}

TEST(HOSPanel, WithEveryItemTakenTheHintDoesNothing)
{
    PanelPlace p;
    p.panel.set_task(p.interior, p.task);
    for (const char* name : {"coin_1", "coin_2", "coin_3", "key"})
        p.take(name);
    ASSERT_TRUE(p.task->is_complete());
    // The press must leave no trace: with nothing to point at, the button is not disabled, no hint
    // flies and no recharge starts.
    p.panel.on_hint_pressed();
    EXPECT_TRUE(p.panel.hint_button()->enabled());
    EXPECT_FALSE(p.panel.hint_control());
    EXPECT_FLOAT_EQ(p.panel.hint_time_left(), 0.0f);
}

TEST(HOSPanel, TheTextCentreIsTheKindsAndAnUnlistedKindThrows)
{
    PanelPlace p;
    p.panel.set_task(p.interior, p.task);
    // Without a font the texts measure nothing: the centre is the corner.
    p.panel.item_text("key")->set_position(10, 20);
    EXPECT_EQ(p.panel.text_renderer_position("key"), orvel::math::Point2<int>(10, 20));
    // The panel accepts an item's name as well as a kind's, and coin_3 leads to the entry of coin.
    // The cup throws although it stands in the room, because this task does not list it.
    EXPECT_EQ(p.panel.text_renderer_position("coin_3"), p.panel.item_text("coin")->position());
    EXPECT_THROW(p.panel.text_renderer_position("cup"), std::runtime_error);
}

TEST(HOSPanel, TheExitZoneShowsTheBackCursorAndLeavesOnce)
{
    PanelPlace p;
    int exits = 0;
    p.panel.exit_callback = [&] { ++exits; };
    // The design gives the zone relative to the panel: (950, 0) added to the panel's (0, 600) is
    // (950, 600), and the size of 74 by 168 brings the far corner to (1024, 768).
    EXPECT_EQ(p.panel.exit_bounds(), orvel::math::Box2<int>(950, 600, 1024, 768));
    orvel::kiln::Input input;
    const auto move_to = [&](int x, int y) {
        input.set_cursor_position(x, y);
        return bool(p.panel.handle(orvel::kiln::PositionEvent(input, {0, 0})));
    };
    const auto press_at = [&](int x, int y) {
        input.set_cursor_position(x, y);
        return bool(p.panel.handle(orvel::kiln::SelectPressEvent(input)));
    };
    EXPECT_FALSE(move_to(960, 700));
    EXPECT_FALSE(move_to(500, 700));
    // Entering the zone sets the back cursor and leaving it restores the normal one. Neither move
    // is consumed.
    EXPECT_EQ(p.place.cursors, (std::vector<std::string>{"normal_back", "normal"}));
    EXPECT_TRUE(press_at(500, 700)) << "a press on the panel stays there";
    EXPECT_EQ(exits, 0);
    // This point is above the panel's top edge at 600, so the press is left for whatever lies
    // there, unlike the one at (500, 700), which the panel keeps without leaving.
    EXPECT_FALSE(press_at(500, 100));
    EXPECT_TRUE(press_at(960, 700));
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(p.panel.exiting());
    // The record is emptied so that only a cursor change made after the exit press could appear in
    // it.
    p.place.cursors.clear();
    move_to(960, 700);
    EXPECT_TRUE(p.place.cursors.empty()) << "the cursor stays once leaving";
}

} // namespace
