// The gather-items control over a real task and an interior written by
// tools/a3d: the items shown and blinking, the tooltip of the item under the
// cursor, taking on a press (the last one completes the task), the
// read-only message and the objects put back when the control goes.
#include "HiddenTown.h"

#include "a3d/AnimationRender.h"
#include "ash_hollow/screens/hidden/GatherItemsControl2.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/map/GatherItemsTaskSceneObject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;
namespace a3d = orvel::kiln::a3d;

// Member order matters here: place is built first because control takes the scene from it, and
// members go in reverse, so control is destroyed while the interior, the task and the scene still
// exist.
struct GatherPlace
{
    // start_tasks has to come before the lookup, since place.task searches only the tasks that are
    // current. The lookup gives null when nothing matches, which is why a test asserts the task
    // before using it.
    GatherPlace()
    {
        place.start_tasks();
        task = place.task<sv::GatherItemsTaskSceneObject>("gather_items");
        interior->set_animation(place.town.scene->scene_resources->animation("buildings/interiors/hos_room"));
        // The items lie hidden until a task shows them.
        for (const char* name : {"coin_1", "key", "key_shadow", "key_cover"})
            object(name)->visibility = 0;
    }
    // Gives the first object of that name, or null. The shared pointers in found end with the
    // call, so the raw pointer stays valid only while the interior's animation keeps the object.
    // Callers dereference it at once, so the name must be one written into hos_room.
    a3d::Object* object(const std::string& name) const
    {
        std::vector<boost::shared_ptr<a3d::Object>> found;
        interior->animation()->find_objects(name, found);
        return found.empty() ? nullptr : found.front().get();
    }
    // The cursor is set on the input before the event is made, because the event carries the input
    // and the control reads the position from there. The result says whether the control consumed
    // the event.
    bool move_to(int x, int y)
    {
        input.set_cursor_position(x, y);
        return bool(control->handle(orvel::kiln::PositionEvent(input, {0, 0})));
    }
    bool press_at(int x, int y)
    {
        input.set_cursor_position(x, y);
        return bool(control->handle(orvel::kiln::SelectPressEvent(input)));
    }

    // Both tasks are current after start_tasks. The fixture keeps the first, and the transparency
    // test fetches gather_items_2 itself.
    ash_hollow_test::HiddenTown place{"gather_items; gather_items_2"};
    boost::shared_ptr<sv::GatherItemsTaskSceneObject> task;
    boost::shared_ptr<a3d::AnimationRender> interior = boost::make_shared<a3d::AnimationRender>();
    boost::shared_ptr<ah::GatherItemsControl2> control =
        boost::make_shared<ah::GatherItemsControl2>(place.town.scene.get());
    orvel::kiln::Input input;
};

TEST(GatherItemsControl, TheRemainingItemsAreShownWithTheirCompanionsAndTheMarkedOnesBlink)
{
    GatherPlace p;
    ASSERT_TRUE(p.task);
    ASSERT_EQ(p.task->items(), (std::set<std::string>{"coin_1", "key"}));
    p.control->set_task(p.task, p.interior);
    // The task asks only for coin_1 and key, yet four objects must appear: key_shadow and
    // key_cover come along with the key. The fixture set all four to 0, so a 1 here is the work of
    // set_task.
    for (const char* name : {"coin_1", "key", "key_shadow", "key_cover"})
        EXPECT_FLOAT_EQ(p.object(name)->visibility, 1.0f) << name;
    EXPECT_EQ(p.control->blink_items(), std::vector<std::string>{"key"});
    // Destroying the control is what puts the visibilities back. The fixture's interior still
    // holds the animation, so the object can be read afterwards.
    p.control.reset();
    EXPECT_FLOAT_EQ(p.object("key_cover")->visibility, 0.0f) << "put back as it was";
}

TEST(GatherItemsControl, OnlyUntakenItemsArePickedAndNameTheirTooltip)
{
    GatherPlace p;
    p.control->set_task(p.task, p.interior);
    // The quads are 40 pixels square from their left top corner, so coin_1 covers 100 to 140 both
    // ways and (120, 120) is its middle. The next two points lie on coin_2 and the cup, which are
    // drawn but not in the task.
    EXPECT_EQ(p.control->item_at({120, 120}), p.object("coin_1"));
    EXPECT_EQ(p.control->item_at({220, 120}), nullptr) << "coin_2 is not asked for";
    EXPECT_EQ(p.control->item_at({520, 120}), nullptr) << "nor is the cup";
    // A move is reported as unhandled even when it brings up a tooltip, so other receivers can
    // still get it.
    EXPECT_FALSE(p.move_to(120, 120));
    ASSERT_TRUE(p.control->item_tooltip());
    EXPECT_EQ(p.control->hovered(), "coin_1");
    const auto first = p.control->item_tooltip();
    // (130, 125) is another point of the same quad. The tooltip must depend on the item and not be
    // made anew for each move.
    p.move_to(130, 125);
    EXPECT_EQ(p.control->item_tooltip(), first) << "the same item keeps its tooltip";
    p.move_to(410, 110);
    EXPECT_EQ(p.control->hovered(), "key");
    EXPECT_NE(p.control->item_tooltip(), first);
    // The key's tooltip stands at its blink mark plus the design's offset.
    const orvel::math::Point2<float> mark = p.control->object_screen_position("key_blink");
    // The mark's position is rounded first and the design's offset of (5, -20) added after, in
    // whole pixels. The mark sits 200 pixels right of the key, so a tooltip placed by the item or
    // the cursor would not match.
    EXPECT_EQ(p.control->item_tooltip()->position(),
              orvel::math::Point2<int>(static_cast<int>(std::lround(mark.x)) + 5,
                                       static_cast<int>(std::lround(mark.y)) - 20));
    // No quad covers (50, 50), so both the tooltip and the hovered name must be cleared.
    p.move_to(50, 50);
    EXPECT_FALSE(p.control->item_tooltip());
    EXPECT_TRUE(p.control->hovered().empty());
}

TEST(GatherItemsControl, APressTakesTheItemAndTheLastCompletesTheTask)
{
    GatherPlace p;
    p.control->set_task(p.task, p.interior);
    EXPECT_FALSE(p.press_at(50, 50)) << "nothing there";
    // A press that takes an item is consumed, while one on empty ground is not. The task's own set
    // shrinks with it, from two names to just the key.
    EXPECT_TRUE(p.press_at(120, 120));
    EXPECT_FLOAT_EQ(p.object("coin_1")->visibility, 0.0f);
    EXPECT_EQ(p.task->items(), std::set<std::string>{"key"});
    EXPECT_GT(p.place.sounds->count("map_item_taked"), 0);
    // The same point no longer finds anything, because coin_1 has left the task's remaining items;
    // a second press cannot take it twice.
    EXPECT_FALSE(p.press_at(120, 120)) << "taken already";
    EXPECT_TRUE(p.press_at(410, 110));
    EXPECT_TRUE(p.control->blink_items().empty());
    // The companions are hidden together with their item, and removing the second of two items
    // leaves the set empty, which completes the task.
    EXPECT_FLOAT_EQ(p.object("key_shadow")->visibility, 0.0f);
    EXPECT_TRUE(p.task->is_complete());
}

// The two glass quads differ only in the alpha of their texture, 199 against 200, so together they
// fix the exact limit: 200 is the lowest alpha that counts as a hit.
TEST(GatherItemsControl, ATransparentPartOfAnItemTakesNothing)
{
    GatherPlace p;
    const auto glass = p.place.task<sv::GatherItemsTaskSceneObject>("gather_items_2");
    ASSERT_TRUE(glass);
    p.control->set_task(glass, p.interior);
    EXPECT_EQ(p.control->item_at({720, 120}), nullptr) << "alpha 199";
    EXPECT_FALSE(p.press_at(720, 120));
    EXPECT_EQ(glass->items().size(), 2u);
    EXPECT_EQ(p.control->item_at({820, 120}), p.object("glass_2")) << "alpha 200";
}

TEST(GatherItemsControl, InAReadOnlyBuildingAPressOnAnItemOnlyShowsTheMessage)
{
    GatherPlace p;
    p.control->set_task(p.task, p.interior);
    // The flag is raised after set_task, so the control has to notice the change while running.
    // One update is made before read_only is expected to be true.
    p.place.town.scene->buildings.at("taverna").lock()->remote_view = true;
    p.control->on_update(0.1f);
    ASSERT_TRUE(p.control->read_only());
    EXPECT_FALSE(p.press_at(50, 50));
    EXPECT_TRUE(p.place.messages.text->shown.empty()) << "beside the items nothing happens";
    // The press is reported as unhandled although it shows the message, and neither the task's
    // items nor the object's visibility may change.
    EXPECT_FALSE(p.press_at(120, 120));
    EXPECT_EQ(p.place.messages.text->shown, std::vector<std::wstring>{L"Only looking"});
    EXPECT_EQ(p.task->items().size(), 2u);
    EXPECT_FLOAT_EQ(p.object("coin_1")->visibility, 1.0f);
}

} // namespace
