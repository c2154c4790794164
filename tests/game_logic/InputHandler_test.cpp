/*
 * Drives the map's input handler with pointer moves and presses and checks which objects it calls
 * and which cursor it asks for. The fixture puts the handler in a scene that lists two overlapping
 * boxes, and starts a session whose dispatcher receives the cursor requests. Boxes and cursor
 * requests write to one shared event list, so a check covers the order between them as well. Each
 * test moves or presses, then takes the list and compares it with what should have happened since
 * the last take.
 */
#include "game/core/BaseGame.h"
#include "game/core/BaseGameSession.h"
#include "game/core/BaseScene.h"
#include "game/logic/InputHandler.h"
#include "game/core/SetCursorAction.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <string>
#include <vector>

using namespace orvel::kiln_game;
using orvel::math::Point2;
using Strings = std::vector<std::string>;

namespace {

// Outlives the single test, so SetUp has to empty it.
Strings events;

// A rectangle on the map that records what the handler does to it.
class Box : public sun_vale::ClickableMapObject
{
public:
    Box(const std::string& name, int left, int right, const std::string& cursor = "hand")
        : name(name), left(left), right(right), wanted(cursor)
    {
    }
    bool is_visible() const override { return visible; }
    bool is_input_enabled() const override { return enabled; }
    // The right edge is excluded and y is ignored: a box from 0 to 100 is hit at 99 but not at
    // 100.
    bool inside(const Point2<int>& p) const override { return p.x >= left && p.x < right; }
    std::string cursor() const override { return wanted; }
    void on_over() override { events.push_back(name + ".over"); }
    void on_leave() override { events.push_back(name + ".leave"); }
    void on_click(const Point2<int>& p) override { events.push_back(name + ".click@" + std::to_string(p.x)); }
    void on_release(const Point2<int>& p) override { events.push_back(name + ".release@" + std::to_string(p.x)); }

    std::string name;
    int left;
    int right;
    std::string wanted;
    bool visible = true;
    bool enabled = true;
};

class MapScene : public logic::BaseScene, public sun_vale::MapInputSource
{
public:
    MapScene() : BaseScene("town") {}
    std::size_t clickable_count() const override { return boxes.size(); }
    boost::shared_ptr<sun_vale::ClickableMapObject> clickable(std::size_t i) const override
    {
        // The scene does not keep its boxes alive; for one that has been destroyed this returns
        // null.
        return boxes[i].lock();
    }
    bool map_input_enabled() const override { return enabled; }

    std::vector<boost::weak_ptr<sun_vale::ClickableMapObject>> boxes;
    bool enabled = true;
};

class InputHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        events.clear();
        // The cast is unchecked, so every action sent under this id must be a SetCursorEvent.
        session.dispatcher().register_handler(logic::ActionId("set_cursor"), [](const logic::BaseAction& a) {
            events.push_back("cursor:" + static_cast<const SetCursorEvent&>(a).cursor);
        });
        scene->add_object(handler);
        game->add_object(scene);
        session.start_game(game, false);
        // Only low is hit from 0 to 49, both from 50 to 99, and only high from 100 to 149. The
        // tests choose their x values by these ranges.
        low = boost::make_shared<Box>("low", 0, 100);
        high = boost::make_shared<Box>("high", 50, 150, "talk");
        // Ascending deep level: the later entry lies on top.
        scene->boxes = {low, high};
    }
    void TearDown() override { session.stop_game(); }

    // Empties the list as it returns it, so each check sees only what came after the previous one.
    // Called without using the result, it discards the events of the preparation.
    Strings take()
    {
        Strings taken = events;
        events.clear();
        return taken;
    }

    logic::BaseGameSession session;
    boost::shared_ptr<logic::BaseGame> game = boost::make_shared<logic::BaseGame>();
    boost::shared_ptr<MapScene> scene = boost::make_shared<MapScene>();
    boost::shared_ptr<sun_vale::InputHandler> handler = boost::make_shared<sun_vale::InputHandler>();
    boost::shared_ptr<Box> low;
    boost::shared_ptr<Box> high;
};

} // namespace

TEST_F(InputHandlerTest, HoverFollowsTheTopmostObjectAndAsksForItsCursor)
{
    handler->move_to({10, 0}, false);
    EXPECT_EQ(take(), (Strings{"low.over", "cursor:hand"}));
    handler->move_to({20, 0}, false); // within one object: nothing new
    EXPECT_EQ(take(), (Strings{}));
    handler->move_to({60, 0}, false); // both hit: the later one is on top
    EXPECT_EQ(take(), (Strings{"low.leave", "high.over", "cursor:talk"}));
    // A hidden box is passed over, so at 61 the hover drops to low underneath although high covers
    // that point too.
    high->visible = false;
    handler->move_to({61, 0}, false);
    EXPECT_EQ(take(), (Strings{"high.leave", "low.over", "cursor:hand"}));
    // Shown again but disabled: still passed over.
    high->visible = true;
    // Low is already hovered, so passing over the disabled box changes nothing and no event
    // appears.
    high->enabled = false;
    handler->move_to({62, 0}, false);
    EXPECT_EQ(take(), (Strings{}));
    high->enabled = true;
    handler->move_to({63, 0}, false);
    EXPECT_EQ(take(), (Strings{"low.leave", "high.over", "cursor:talk"}));
    high->visible = false;
    handler->move_to({500, 0}, false);
    EXPECT_EQ(take(), (Strings{"high.leave", "cursor:normal"}));
}

TEST_F(InputHandlerTest, TheFirstMoveAlwaysSetsTheCursor)
{
    // No box lies at 500 and none was hovered, yet the cursor is asked for: before the first move
    // there is no earlier request to compare with.
    handler->move_to({500, 0}, false);
    EXPECT_EQ(take(), (Strings{"cursor:normal"}));
}

// A window opened over a hovered building takes the pointer: the building
// is left and its cursor goes with it; further handled moves ask nothing,
// so the controls above keep the cursors they set.
TEST_F(InputHandlerTest, AHandledMoveLeavesAndGivesUpTheObjectsCursorOnce)
{
    handler->move_to({10, 0}, false);
    take();
    handler->move_to({10, 0}, true);
    EXPECT_EQ(take(), (Strings{"low.leave", "cursor:normal"}));
    EXPECT_FALSE(handler->hovered());
    handler->move_to({20, 0}, true);
    EXPECT_EQ(take(), (Strings{}));
    handler->move_to({10, 0}, false);
    EXPECT_EQ(take(), (Strings{"low.over", "cursor:hand"}));
}

TEST_F(InputHandlerTest, BlockedMapAsksForTheNormalCursorAndKeepsTheHover)
{
    handler->move_to({10, 0}, false);
    take();
    // Two moves over high while the map is blocked give a single cursor request. Low stays hovered
    // without a leave, and presses and releases reach no box.
    scene->enabled = false;
    handler->move_to({60, 0}, false);
    handler->move_to({70, 0}, false);
    EXPECT_EQ(take(), (Strings{"cursor:normal"}));
    EXPECT_EQ(handler->hovered(), low);
    handler->mouse_down(false);
    handler->mouse_up(false);
    EXPECT_EQ(take(), (Strings{}));
}

TEST_F(InputHandlerTest, LocksIgnoreEverything)
{
    handler->lock();
    handler->move_to({10, 0}, false);
    handler->mouse_down(false);
    handler->mouse_up(false);
    EXPECT_EQ(take(), (Strings{}));
    // The same move as under the lock now gives both events, so the locked one left no hover
    // behind.
    handler->unlock();
    handler->move_to({10, 0}, false);
    EXPECT_EQ(take(), (Strings{"low.over", "cursor:hand"}));
}

TEST_F(InputHandlerTest, ReleaseGoesToThePressedObject)
{
    handler->move_to({10, 0}, false);
    handler->mouse_down(false);
    // At 120 only high is under the pointer, but low was pressed. The take below drops the click
    // and hover events, leaving just the release to check.
    handler->move_to({120, 0}, false);
    take();
    handler->mouse_up(false); // dragged onto another object: the pressed one gets it
    EXPECT_EQ(take(), (Strings{"low.release@120"}));
    // No pressed object: the release goes to the object under the pointer.
    handler->mouse_up(false);
    EXPECT_EQ(take(), (Strings{"high.release@120"}));
    // A pressed object that is gone is not called.
    handler->mouse_down(false);
    // The fixture holds the only strong pointer to the box, so this destroys it between press and
    // release. Its click is on the list, but no release follows.
    high.reset();
    handler->mouse_up(false);
    EXPECT_EQ(take(), (Strings{"high.click@120"}));
    // Nothing under the pointer: a press does nothing.
    handler->move_to({900, 0}, false);
    take();
    handler->mouse_down(false);
    EXPECT_EQ(take(), (Strings{}));
}
