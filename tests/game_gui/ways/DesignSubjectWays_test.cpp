// The way designer overlay: scripted sessions of mouse and key input through
// the screen system's input processor that add, move, link, split and
// remove way points, the texts it shows, its drawing, and its refusals.

#include "game/gui/ways/DesignSubjectWaysControl.h"
#include "game/gui/ways/SubjectPoint.h"
#include "game/gui/ways/SubjectPointsHolder.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/screens/KilnInputProcessor.h"
#include "properties/KilnPropertyManager.h"

#include "tests/game_gui/ways/WaysTestScene.h"
#include "tests/orvel_kiln_gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using orvel::kiln_game::gui::DesignSubjectWaysControl;
using orvel::kiln_game::gui::SubjectPoint;
using orvel::kiln_game::gui::SubjectPointsHolder;
using orvel::math::Point2;
using ways_test::kPoints;
using ways_test::kScene;
using HolderPtr = boost::shared_ptr<SubjectPointsHolder>;

// Plays the overlay as a user would: key and mouse events enter through the screen system's input
// processor, reach the designer control attached to the screen, and change a points holder that
// writes to the scene's property tree. The tests then compare the designer's own state, the
// holder's points and links, and the text in the tree. A point shows on the screen at its own
// position plus the designer's offset. A digit key sets a mode only for as long as it is held, so
// the order of press, clicks and release matters.
constexpr int kOne = 49, kTwo = 50, kThree = 51, kFour = 52;
constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

// Shown while no mode key is held. It ends in a newline and the text about selected and hovered
// points starts with another, so a blank line parts the two.
const char kHelp[] =
    "1 - Set linked point (point must be selected)\n2 - Create point\n3 - Insert point\n4 - Remove point\n";

// Points at centres: point_1 (100, 100), point_2 (200, 100), point_3
// (300, 100), point_4 (400, 100); point_1 and point_2 are linked.
const char kFourPoints[] =
    R"(<root><scenes><meadow><subject_points names="point_1; point_2; point_3; point_4">
<point_1 position="93; 93" linked_points="point_2"/>
<point_2 position="193; 93"/>
<point_3 position="293; 93"/>
<point_4 position="393; 93"/>
</subject_points></meadow></scenes></root>)";

// Puts a designer over a freshly loaded scene and offers short calls for clicks, held keys and
// lookups. A test has to call open() first: the screen, the holder and the designer are null until
// then.
class DesignerSession : public ways_test::WaysScene
{
protected:
    DesignerSession() : system(&app.widgets()) {}

    // Shows an overlay over the scene's points on a screen.
    void open(const std::string& xml)
    {
        // The holder reads its points while it is being built, so the scene has to be loaded
        // before it.
        load_scene(xml);
        holder = HolderPtr(new SubjectPointsHolder(kPoints, kScene));
        screen = boost::make_shared<gui_test::LogScreen>(log, "game");
        system.push(screen);
        system.calculate();
        designer.reset(new DesignSubjectWaysControl(holder));
        // The screen's control gets a plain pointer; the fixture's unique_ptr stays the owner and
        // deletes the overlay in TearDown.
        screen->control().attach(designer.get());
    }
    void TearDown() override
    {
        // Members are destroyed only after TearDown, so without these resets the designer and the
        // holder would outlive the base scene's clean-up. The designer goes first because it works
        // on the holder.
        designer.reset();
        holder.reset();
        ways_test::WaysScene::TearDown();
    }

    orvel::kiln::KilnInputProcessor& input() { return *system.input_processor(); }
    void click(int x, int y)
    {
        // The move makes the point under the cursor the hovered one before the press arrives, as
        // with a real mouse.
        input().mouse_moved(x, y);
        input().mouse_pressed(x, y, 1);
        input().mouse_released(x, y, 1);
    }
    // Clicks while the key is held.
    void click_with(int key, const std::vector<Point2<int>>& at)
    {
        // The key stays down across all the clicks, so they share one mode; the release returns
        // the designer to mode 0.
        input().key_pressed(key);
        for (const Point2<int>& p : at)
            click(p.x, p.y);
        input().key_released(key);
    }
    // Gives the centre, while the "position" property holds the top left corner. The name must be
    // that of an existing point, as the result of the lookup is dereferenced unchecked.
    Point2<int> centre(const std::string& name) { return holder->find_point(name)->position(); }
    // Reads only the point's own list in the tree. A link is stored on one side, so an empty text
    // here does not mean that the point has no links.
    std::string links(const std::string& name) { return text(kPoints + "/" + name, "linked_points"); }

    // Has to stay above the screen system: members are built in the order of declaration, and the
    // system's constructor takes the application's widgets.
    gui_test::TestApp app;
    gui_test::Log log;
    orvel::kiln::ScreenSystem system;
    boost::shared_ptr<gui_test::LogScreen> screen;
    HolderPtr holder;
    std::unique_ptr<DesignSubjectWaysControl> designer;
};

TEST_F(DesignerSession, CoversTheApplicationAndCreatesPointsWhileTwoIsHeld)
{
    open(R"(<root><scenes><meadow><subject_points names=""/></meadow></scenes></root>)");
    EXPECT_EQ(designer->position(), Point2<int>(0, 0));
    EXPECT_EQ(designer->dimensions(), orvel::math::Dimensions2<int>(1280, 768));
    designer->set_offset({10, 20});

    input().key_pressed(kTwo);
    EXPECT_EQ(designer->mode(), 2);
    EXPECT_EQ(designer->shown_text(), "Create point mode\n");
    click(200, 150);
    ASSERT_EQ(holder->points().size(), 1u);
    // The offset is taken off the cursor position: 200 - 10 = 190 and 150 - 20 = 130.
    EXPECT_EQ(centre("point_1"), Point2<int>(190, 130));
    // Creating a point does not select it.
    EXPECT_EQ(designer->selected(), "");
    // A click on the new point creates nothing.
    click(195, 155);
    EXPECT_EQ(holder->points().size(), 1u);
    click(400, 400);
    EXPECT_EQ(text(kPoints, "names"), "point_1; point_2");
    input().key_released(kTwo);
    EXPECT_EQ(designer->mode(), 0);
    EXPECT_EQ(designer->shown_text(), kHelp);
    EXPECT_FALSE(designer->text_is_red());
}

TEST_F(DesignerSession, DragsAPointOnlyBeyondTenUnits)
{
    open(kFourPoints);
    input().mouse_moved(105, 103);
    // The cursor need not be on the exact centre: (105, 103) is 5 and 3 units away from point_1.
    EXPECT_EQ(designer->hovered(), "point_1");
    EXPECT_EQ(designer->shown_text(), std::string(kHelp) + "\nOvered point - point_1");
    input().mouse_pressed(105, 103, 1);
    EXPECT_EQ(designer->selected(), "point_1");
    // The press alone starts the drag; the point stays put until the cursor has gone far enough.
    EXPECT_TRUE(designer->dragging());
    input().mouse_moved(110, 103);
    // The cursor is 5 units from the press at x = 105, which is within the threshold.
    EXPECT_EQ(centre("point_1"), Point2<int>(100, 100));
    input().mouse_moved(116, 103);
    // Now it is 11 units away, and the point takes the whole distance: 100 + 11 = 111. The 5 units
    // between the cursor and the centre at the press are kept, so the point does not jump to the
    // cursor.
    EXPECT_EQ(centre("point_1"), Point2<int>(111, 100));
    // The tree is written during the drag, not at the release. It holds the top left corner: 111 -
    // 7 = 104 and 100 - 7 = 93.
    EXPECT_EQ(text(kPoints + "/point_1", "position"), "104; 93");
    // Far from the point's marker the dragged point is still the hovered one.
    input().mouse_moved(160, 140);
    // Counted from the press at (105, 103), the cursor has moved by 55 and 37.
    EXPECT_EQ(centre("point_1"), Point2<int>(155, 137));
    EXPECT_EQ(designer->hovered(), "point_1");
    EXPECT_EQ(designer->shown_text(),
              std::string(kHelp) + "\nSelected point - point_1\nOvered point - point_1");
    input().mouse_released(160, 140, 1);
    EXPECT_FALSE(designer->dragging());
    input().mouse_moved(500, 500);
    // After the release a move changes only what is hovered.
    EXPECT_EQ(centre("point_1"), Point2<int>(155, 137));
    EXPECT_EQ(designer->hovered(), "");
    // A press on no point clears the selection.
    click(600, 600);
    EXPECT_EQ(designer->selected(), "");
}

TEST_F(DesignerSession, ArrowKeysNudgeTheSelectedPoint)
{
    open(kFourPoints);
    // Nothing is selected yet, so these arrows must leave the points alone.
    for (int key : {kRight, kDown})
        input().key_pressed(key);
    EXPECT_EQ(centre("point_2"), Point2<int>(200, 100));
    click(200, 100);
    ASSERT_EQ(designer->selected(), "point_2");
    struct Case
    {
        int key;
        Point2<int> after;
    };
    // The steps add up: each expected centre builds on the one before, one unit for each press.
    // Key 65 is not an arrow and leaves the point where it was.
    for (const Case& c : {Case{kRight, {201, 100}}, Case{kRight, {202, 100}}, Case{kDown, {202, 101}},
                          Case{kLeft, {201, 101}}, Case{kUp, {201, 100}}, Case{65, {201, 100}}}) {
        input().key_pressed(c.key);
        input().key_released(c.key);
        EXPECT_EQ(centre("point_2"), c.after) << c.key;
    }
}

TEST_F(DesignerSession, OneHeldLinksAPathPointByPoint)
{
    open(kFourPoints);
    click(300, 100);
    // Each click links the selected point to the clicked one and then selects the clicked one.
    // From point_3 this gives the chain 3 - 1 - 2 - 4, whose middle link was already in the scene.
    click_with(kOne, {{100, 100}, {200, 100}, {400, 100}});
    EXPECT_TRUE(holder->are_linked("point_3", "point_1"));
    EXPECT_TRUE(holder->are_linked("point_1", "point_2"));
    EXPECT_TRUE(holder->are_linked("point_2", "point_4"));
    // The last click links from point_2, not from the point selected at the start.
    EXPECT_FALSE(holder->are_linked("point_3", "point_4"));
    EXPECT_EQ(designer->selected(), "point_4");
    // A new link goes into the list of the point that was selected when the click came.
    EXPECT_EQ(links("point_3"), "point_1");
    EXPECT_EQ(links("point_2"), "point_4");
}

TEST_F(DesignerSession, ModesThatNeedASelectionRefuseWithoutOne)
{
    open(kFourPoints);
    for (int key : {kOne, kThree, kFour}) {
        SCOPED_TRACE(key);
        input().key_pressed(key);
        // The loop also checks the clicks of the round before: had one of them selected a point,
        // the next mode would not refuse.
        EXPECT_EQ(designer->shown_text(), "Point must be selected\n");
        EXPECT_TRUE(designer->text_is_red());
        click(100, 100);
        click(200, 100);
        input().key_released(key);
    }
    EXPECT_EQ(holder->points().size(), 4u);
    EXPECT_EQ(links("point_1"), "point_2");
    // The holder keeps each link under both ends, though only point_1's list names it in the tree.
    EXPECT_EQ(holder->links().at("point_2"), std::set<std::string>{"point_1"});
    EXPECT_EQ(holder->links().count("point_3"), 0u);
}

TEST_F(DesignerSession, ThreeSplitsALinkAtItsMidpoint)
{
    open(R"(<root><scenes><meadow><subject_points names="point_1; point_2; point_3">
<point_1 position="-7; -7" linked_points="point_2"/>
<point_2 position="4; -7"/>
<point_3 position="293; 93"/>
</subject_points></meadow></scenes></root>)");
    designer->set_offset({50, 50});
    // The first two centres are (0, 0) and (11, 0), so with the offset they are clicked at (50,
    // 50) and (61, 50).
    click(50, 50);
    ASSERT_EQ(designer->selected(), "point_1");
    // Not linked to the selection: nothing happens.
    click_with(kThree, {{350, 150}});
    EXPECT_EQ(holder->points().size(), 3u);
    EXPECT_EQ(designer->selected(), "point_1");

    click_with(kThree, {{61, 50}});
    ASSERT_EQ(holder->points().size(), 4u);
    // The middle of 0 and 11 is 5.5, which comes out as 6; cutting off the fraction would give 5.
    EXPECT_EQ(centre("point_4"), Point2<int>(6, 0));
    EXPECT_FALSE(holder->are_linked("point_1", "point_2"));
    EXPECT_TRUE(holder->are_linked("point_1", "point_4"));
    EXPECT_TRUE(holder->are_linked("point_4", "point_2"));
    EXPECT_EQ(designer->selected(), "point_4");
}

TEST_F(DesignerSession, FourRemovesTheSelectedPointWithItsLinks)
{
    open(kFourPoints);
    click(200, 100);
    // The click lands on no point: the selection decides what is removed, not the place under the
    // cursor.
    click_with(kFour, {{700, 700}});
    EXPECT_EQ(designer->selected(), "");
    EXPECT_EQ(text(kPoints, "names"), "point_1; point_3; point_4");
    EXPECT_EQ(manager().find_properties(kPoints + "/point_2"), nullptr);
    // The list of point_1 named point_2, so the removal has to edit the neighbour's node as well.
    EXPECT_EQ(links("point_1"), "");
    EXPECT_FALSE(holder->find_point("point_2"));
}

TEST_F(DesignerSession, AWholeSessionIsSavedAndLoadsBack)
{
    open(kFourPoints);
    click_with(kTwo, {{500, 300}}); // point_5 at (500, 300)
    click(300, 100);                // select point_3
    click_with(kOne, {{500, 300}}); // link point_3 - point_5
    click(100, 100);                // select point_1
    input().key_pressed(kFour);     // remove point_1
    click(100, 100);
    input().key_released(kFour);
    input().mouse_moved(400, 100); // drag point_4 by 20
    input().mouse_pressed(400, 100, 1);
    input().mouse_moved(420, 100);
    input().mouse_released(420, 100, 1);

    const std::string saved = (folder / "saved.xml").string();
    manager().save_file(saved.c_str());
    // Registers the saved file under a second id, so the holder below sees only what reached the
    // file and nothing of the live scene.
    orvel::kiln::PropertyManagerSelecter::instance()->register_property_manager("reloaded", saved);
    SubjectPointsHolder reloaded(kPoints, "reloaded");
    // Four points at the start, one created and one removed.
    EXPECT_EQ(reloaded.points().size(), 4u);
    EXPECT_FALSE(reloaded.find_point("point_1"));
    ASSERT_TRUE(reloaded.find_point("point_5"));
    EXPECT_EQ(reloaded.find_point("point_5")->position(), Point2<int>(500, 300));
    EXPECT_EQ(reloaded.find_point("point_4")->position(), Point2<int>(420, 100));
    EXPECT_TRUE(reloaded.are_linked("point_3", "point_5"));
    EXPECT_FALSE(reloaded.are_linked("point_2", "point_1"));
}

TEST_F(DesignerSession, PointNamesThatAreNotNumbersAreShownAndChangeNothing)
{
    open(R"(<root><scenes><meadow><subject_points names="point_1; gate">
<point_1 position="93; 93" linked_points="gate"/>
<gate position="193; 93"/>
</subject_points></meadow></scenes></root>)");
    input().key_pressed(kTwo);
    click(500, 500);
    EXPECT_EQ(holder->points().size(), 2u);
    // A new name needs the numbers of the present names, and "gate" has none. The refusal ends up
    // as a message in the designer instead of an exception that leaves the input call.
    EXPECT_NE(designer->error().find("gate"), std::string::npos) << designer->error();
    EXPECT_NE(designer->shown_text().find(designer->error()), std::string::npos);
    EXPECT_TRUE(designer->text_is_red());
    input().key_released(kTwo);

    // Splitting a link would need a new name too: the link stays.
    click(100, 100);
    click_with(kThree, {{200, 100}});
    // The order inside a split matters here: if the old link were cut before the new name is
    // known, the refusal would lose it.
    EXPECT_TRUE(holder->are_linked("point_1", "gate"));
    EXPECT_EQ(holder->points().size(), 2u);
    EXPECT_EQ(designer->selected(), "point_1");
    EXPECT_NE(designer->error().find("gate"), std::string::npos);
    // The next press clears the message.
    click(100, 100);
    EXPECT_EQ(designer->error(), "");
    EXPECT_FALSE(designer->text_is_red());
}

TEST_F(DesignerSession, HandledEventsAndAGoneHolderChangeNothing)
{
    open(kFourPoints);
    orvel::kiln::Input state;
    state.set_cursor_position(100, 100);
    orvel::kiln::SelectPressEvent press(state);
    // An event that is already handled must be passed over, even with the cursor right on point_1.
    press.set_handled(1);
    EXPECT_FALSE(static_cast<bool>(designer->handle(press)));
    EXPECT_EQ(designer->selected(), "");
    orvel::kiln::SelectPressEvent fresh(state);
    EXPECT_TRUE(static_cast<bool>(designer->handle(fresh)));
    EXPECT_EQ(designer->selected(), "point_1");
    input().mouse_released(100, 100, 1);

    // Drops the last owner. The designer does not keep the holder alive, so each later key, click,
    // move and draw has to cope without one, although point_1 is still selected.
    holder.reset();
    input().key_pressed(kRight);
    input().key_released(kRight);
    click_with(kTwo, {{600, 600}});
    input().mouse_pressed(100, 100, 1);
    input().mouse_moved(150, 150);
    input().mouse_released(150, 150, 1);
    Kiln::MemoryImage image;
    image.Create(64, 64);
    Kiln::Graphics g(&image);
    designer->on_draw(&g);
    // Read straight from the tree, as there is no holder left to ask.
    EXPECT_EQ(text(kPoints, "names"), "point_1; point_2; point_3; point_4");
    EXPECT_EQ(text(kPoints + "/point_1", "position"), "93; 93");
}

TEST_F(DesignerSession, DrawsMarkersTheSelectionAndLinks)
{
    open(kFourPoints);
    // Selects point_1, which turns its marker green.
    click(100, 100);
    Kiln::MemoryImage image;
    image.Create(500, 200);
    // A solid blue ground, so that a pixel which is still blue was not painted.
    std::vector<std::uint32_t> blue(500 * 200, 0xFF0000FFu);
    image.SetBits(blue.data(), 500, 200, true);
    Kiln::Graphics g(&image);
    // The link is expected in this colour, the one set by the caller, and the last check wants it
    // back after the drawing.
    g.SetColor(Kiln::Color(255, 0, 255));
    designer->on_draw(&g);
    // Rows are 500 pixels wide; the mask drops the alpha byte, so only the colour is compared.
    const auto pixel = [&](int x, int y) { return image.GetBits()[y * 500 + x] & 0xFFFFFFu; };
    EXPECT_EQ(pixel(290, 95), 0x000000u) << std::hex << pixel(290, 95);   // point_3's black marker
    EXPECT_EQ(pixel(89, 95), 0x00FF00u) << std::hex << pixel(89, 95);     // point_1's green marker
    EXPECT_EQ(pixel(150, 100), 0xFF00FFu) << std::hex << pixel(150, 100); // the link point_1 - point_2
    EXPECT_NE(pixel(350, 150), 0x0000FFu);                                // the backdrop
    EXPECT_EQ(g.GetColor(), Kiln::Color(255, 0, 255));
}

} // namespace
