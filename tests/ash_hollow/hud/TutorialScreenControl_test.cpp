// The tutorial's overlay and its spots: the spots an action names (by kind,
// kept across live edits of "spots"), the click routing table (click-through
// regions that close, balloons that swallow, the first spot by name order,
// animations and empty overlay that catch), one click closing one action,
// and the red outlines of "draw_spots_bounds".

#include "ash_hollow/hud/TutorialScreenControl.h"

#include "ash_hollow/hud/TutorialAnimationSpot.h"
#include "ash_hollow/hud/TutorialBalloonSpot.h"
#include "ash_hollow/hud/TutorialRegionSpot.h"
#include "game_logic/LogicTestHelpers.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <type_traits>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;

// Action "one" sets a balloon at (10, 10) well apart from a region at (200, 200). In "two" the
// regions overlap from 50 to 99 on both axes, and region_2 is listed before region_1, so list
// order and name order give different answers there. The separators mix semicolons, single spaces
// and a double space on purpose.
const char* const overlay_design = R"(<root><gui><tutorial-screen-control position="0; 0" dimensions="800; 600">
<actions>
  <one spots="balloon1; region">
    <balloon1 position="10; 10" dimensions="100; 50" text_key="root/tips/one/@text"/>
    <region position="200; 200" dimensions="100; 100"/>
  </one>
  <two spots="region_2 region_1  animation;unknown">
    <region_1 position="0; 0" dimensions="100; 100" close_on_click="false"/>
    <region_2 position="50; 50" dimensions="100; 100"/>
    <animation position="400; 300" dimensions="100; 100"/>
  </two>
</actions></tutorial-screen-control></gui></root>)";

const std::string action_path = "root/gui/tutorial-screen-control/actions/";

// The members are built in the order they are declared, so the design stands before the control
// and the scene exists when the control's constructor takes it.
struct Overlay
{
    Overlay()
    {
        // The name is recorded before on_close runs, so a callback that closes or reopens the
        // overlay can't disturb the record. The handler captures this, so an Overlay must stay
        // where it was built.
        control->set_close_handler([this](const std::string& action) {
            closed.push_back(action);
            if (on_close)
                on_close();
        });
    }
    // Whether the overlay handled the event at the point.
    template <class Event> bool at(int x, int y)
    {
        // Events are built from the input and get no point of their own, so the cursor has to be
        // placed first.
        input.set_cursor_position(x, y);
        const auto event = [this] {
            // A position event needs a second argument, zero here. The branch that isn't taken is
            // never instantiated, so event types with only the one-argument constructor still
            // compile.
            if constexpr (std::is_same_v<Event, orvel::kiln::PositionEvent>)
                return Event(input, {0, 0});
            else
                return Event(input);
        }();
        // Accepting and handling are separate answers: even an event the overlay lets through to
        // the game, returned as false below, has to be accepted first.
        EXPECT_TRUE(control->accepts_event(event));
        return bool(control->handle_event(event));
    }
    bool click(int x, int y) { return at<orvel::kiln::SelectPressEvent>(x, y); }
    // Writes one attribute as a live edit. The callers check the control right afterwards without
    // an update, so the change has to arrive during the write itself.
    static void edit(const std::string& path, const std::string& key, const std::string& text)
    {
        orvel::kiln::KilnPropertyHolder holder(path, "common_property_manager_id");
        holder.write(key, text);
    }

    logic_test::WorkingFolder folder{"ah_tutorial_overlay"};
    sun_vale_test::ScreensDesign design{overlay_design, R"(<root><tips><one text="Go on"/><two text="Stop"/></tips></root>)"};
    boost::shared_ptr<sv::Scene> scene = boost::make_shared<sv::Scene>("main");
    boost::shared_ptr<ah::TutorialScreenControl> control =
        boost::make_shared<ah::TutorialScreenControl>(*scene, nullptr);
    orvel::kiln::Input input;
    std::vector<std::string> closed;
    std::function<void()> on_close;
};

TEST(TutorialScreenControl, MakesTheNamedSpotsByKind)
{
    Overlay overlay;
    overlay.control->open_action("two");
    EXPECT_EQ(overlay.control->current_action(), "two");
    const auto& spots = overlay.control->spots();
    // Four names are listed and three spots come out. This has to be an ASSERT, since the at()
    // calls below would throw on a missing name.
    ASSERT_EQ(spots.size(), 3u) << "the unknown kind is skipped";
    EXPECT_TRUE(boost::dynamic_pointer_cast<ah::TutorialRegionSpot>(spots.at("region_1")));
    EXPECT_TRUE(boost::dynamic_pointer_cast<ah::TutorialRegionSpot>(spots.at("region_2")));
    const auto animation = boost::dynamic_pointer_cast<ah::TutorialAnimationSpot>(spots.at("animation"));
    ASSERT_TRUE(animation);
    // The design asks for 100 x 100, but an animation spot keeps its own size. The extra
    // parentheses stop the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(animation->dimensions(), (orvel::math::Dimensions2<int>{300, 340})) << "whatever the file says";
    EXPECT_FALSE(animation->has_animation());
    for (const auto& [name, spot] : spots)
        EXPECT_EQ(spot->parent(), overlay.control.get()) << name;

    overlay.control->close();
    EXPECT_TRUE(overlay.control->spots().empty());
    EXPECT_TRUE(overlay.control->current_action().empty());
    EXPECT_FALSE(overlay.control->visible());
}

TEST(TutorialScreenControl, ClickRoutingTable)
{
    struct Case
    {
        // The action opened for the row, which is also the name the close handler must receive if
        // the row closes.
        const char* action;
        int x, y;
        bool handled;
        bool closes;
        const char* what;
    };
    // For example, (75, 75) lies in both regions of "two"; region_1 comes first by name and has
    // close_on_click off, so nothing closes. (120, 120) is past region_1's last pixel at 99 but
    // inside region_2, which ends at 149.
    const Case cases[] = {
        {"one", 250, 250, false, true, "a closing region lets the click through and closes"},
        {"one", 20, 20, true, false, "a balloon that does not close swallows the click"},
        {"one", 600, 500, true, false, "empty overlay catches the click"},
        {"two", 75, 75, false, false, "of two overlapping regions the first by name decides"},
        {"two", 120, 120, false, true, "the other region alone closes"},
        {"two", 450, 350, true, false, "an animation catches like empty overlay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh overlay for each row, because a closing click would leave its name in closed for
        // the next one.
        Overlay overlay;
        overlay.control->open_action(c.action);
        EXPECT_EQ(overlay.click(c.x, c.y), c.handled);
        // Comparing the whole list also catches an action that is reported twice.
        EXPECT_EQ(overlay.closed, c.closes ? std::vector<std::string>{c.action} : std::vector<std::string>{});
    }
    Overlay overlay;
    overlay.control->open_action("one");
    EXPECT_FALSE(overlay.at<orvel::kiln::PositionEvent>(250, 250)) << "moves reach the game over a region";
    EXPECT_TRUE(overlay.at<orvel::kiln::PositionEvent>(20, 20)) << "and nowhere else";
}

TEST(TutorialScreenControl, OneClickClosesOneAction)
{
    Overlay overlay;
    overlay.control->open_action("one");
    // The owner ends the action on the press and opens the next one.
    overlay.on_close = [&overlay] {
        // This runs while the press is still being handled: the region that was clicked is
        // dropped, and a new one appears under the same cursor.
        overlay.control->close();
        overlay.control->open_action("one");
    };
    EXPECT_FALSE(overlay.click(250, 250));
    // The release that belongs to the first press falls on the newly opened action and must not
    // close it.
    EXPECT_FALSE(overlay.at<orvel::kiln::SelectReleaseEvent>(250, 250));
    EXPECT_EQ(overlay.closed, std::vector<std::string>{"one"});
    // The next click closes the next action.
    EXPECT_FALSE(overlay.click(250, 250));
    EXPECT_EQ(overlay.closed, (std::vector<std::string>{"one", "one"}));
}

TEST(TutorialScreenControl, EditingSpotsKeepsTheSpotsNamedAgain)
{
    Overlay overlay;
    overlay.control->open_action("one");
    // Both spots are held here so that the edit can be judged by identity, and so the balloon can
    // still be asked after the overlay has dropped it.
    const auto region = overlay.control->spots().at("region");
    const auto balloon = overlay.control->spots().at("balloon1");
    // The list goes from balloon1 and region to region and animation: one spot goes, one stays and
    // one is new. Action "one" has no animation element, so the name alone is enough to make that
    // spot.
    Overlay::edit(action_path + "one", "spots", "region animation");
    const auto& spots = overlay.control->spots();
    ASSERT_EQ(spots.size(), 2u);
    // The same object, not an equal one: a rebuilt region would fail here.
    EXPECT_EQ(spots.at("region"), region);
    EXPECT_TRUE(boost::dynamic_pointer_cast<ah::TutorialAnimationSpot>(spots.at("animation")));
    // A removed spot that someone still holds must not keep pointing at the overlay.
    EXPECT_EQ(balloon->parent(), nullptr);
    EXPECT_EQ(region->parent(), overlay.control.get());
}

TEST(TutorialScreenControl, DrawSpotsBoundsOutlinesEverySpotInRed)
{
    Overlay overlay;
    overlay.control->open_action("one");
    // The flag is edited after the action was opened, so it has to reach spots that already exist.
    Overlay::edit("root/gui/tutorial-screen-control", "draw_spots_bounds", "true");
    EXPECT_TRUE(overlay.control->draw_spots_bounds());
    const auto region = overlay.control->spots().at("region");
    EXPECT_TRUE(region->draws_bounds);
    EXPECT_TRUE(overlay.control->spots().at("balloon1")->draws_bounds);
    Kiln::MemoryImage image;
    image.Create(120, 120);
    Kiln::Graphics graphics(&image);
    // The region sits at (200, 200) in the overlay, yet its outline starts at the point passed
    // here; its own position is not added.
    region->draw_to(&graphics, 0, 0);
    // The four corners of a 100 x 100 rectangle from 0: the last row and column are 0 + 100 - 1 =
    // 99, and pixel 100 is already outside.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{99, 99}, std::pair{0, 99}, std::pair{99, 0}}) {
        const Kiln::Color pixel = image.GetPixel(x, y);
        EXPECT_EQ(pixel.GetRed(), 255) << x << "," << y;
        EXPECT_EQ(pixel.GetGreen(), 0) << x << "," << y;
    }
    EXPECT_EQ(image.GetPixel(100, 100).GetAlpha(), 0) << "exactly on the rectangle";
    EXPECT_EQ(image.GetPixel(50, 50).GetAlpha(), 0) << "a region draws nothing else";
}

TEST(TutorialBalloonSpot, ATextChangeRendersAnewAndAClosingChangeDoesNot)
{
    Overlay overlay;
    overlay.control->open_action("one");
    const auto balloon = boost::dynamic_pointer_cast<ah::TutorialBalloonSpot>(overlay.control->spots().at("balloon1"));
    ASSERT_TRUE(balloon);
    // Neither the balloon nor the region of action "one" sets close_on_click, yet the region
    // closes and the balloon doesn't: the default depends on the kind.
    EXPECT_FALSE(balloon->close_on_click());
    EXPECT_TRUE(balloon->catches_clicks());
    EXPECT_FALSE(balloon->click_through());
    Kiln::MemoryImage image;
    image.Create(200, 200);
    Kiln::Graphics graphics(&image);
    // The picture is made by the first draw, not when the spot is created.
    EXPECT_FALSE(balloon->picture());
    balloon->draw_to(&graphics, 0, 0);
    ASSERT_TRUE(balloon->picture());
    const auto first = balloon->picture();

    Overlay::edit(action_path + "one/balloon1", "close_on_click", "true");
    EXPECT_TRUE(balloon->close_on_click());
    // Only the click behaviour changed, so the rendered picture must survive the edit.
    EXPECT_EQ(balloon->picture(), first);

    Overlay::edit(action_path + "one/balloon1", "text_key", "root/tips/two/@text");
    // The edit drops the old picture at once, and the new one waits for the next draw.
    EXPECT_FALSE(balloon->picture());
    balloon->draw_to(&graphics, 0, 0);
    EXPECT_TRUE(balloon->picture());
    EXPECT_NE(balloon->picture(), first);
}

} // namespace
