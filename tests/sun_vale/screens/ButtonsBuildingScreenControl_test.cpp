// The panel base: its callbacks, the common settings, the button grid, the
// cursor acceptance and the information tooltip.
#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using Pt = orvel::math::Point2<int>;

// "plain" gives an exit position without the flag that turns it on, "own" gives both, and "bare"
// gives nothing, so it shows the defaults.
const char* const panel_base_design = R"(<root><gui><game_screens>
    <plain back_anim_pos="7; 8" back_anim_speed_k="2" own_exit_button_pos="5; 6"/>
    <own is_own_exit_button_pos="true" own_exit_button_pos="40; 50"/>
    <bare/>
    <tip><picture position="3; 4" dimensions="10; 6"/></tip>
</game_screens></gui></root>)";

class PanelBase : public ::testing::Test
{
protected:
    logic_test::WorkingFolder folder{"sun_vale_panel_base"};
    sun_vale_test::ScreensDesign design{panel_base_design, "<root/>"};
};

} // namespace

TEST(PanelBaseCallbacks, UnsetCallbacksDoNothingAndSetOnesReceiveCopies)
{
    sun_vale_test::RecordingPanel panel;
    // No host: nothing is called and nothing throws.
    EXPECT_NO_THROW(panel.show_message(L"no money"));
    EXPECT_NO_THROW(panel.request_close());
    EXPECT_NO_THROW(panel.request_go_sleep());
    EXPECT_NO_THROW(panel.show_back_button(false));

    sun_vale_test::RecordingHost host;
    // The host fills in the panel's callbacks. It is declared after the panel, so the panel must
    // not call back once the host is gone.
    host.bind(panel);
    panel.show_message(L"no money");
    // An empty text is still a message and must reach the host, not be dropped as nothing to show.
    panel.show_message(L"");
    panel.request_close();
    panel.request_go_sleep();
    panel.show_back_button(false);
    panel.show_back_button(true);
    EXPECT_EQ(host.messages, (std::vector<std::wstring>{L"no money", L""}));
    EXPECT_EQ(host.closes, 1);
    EXPECT_EQ(host.sleeps, 1);
    EXPECT_EQ(host.back_states, (std::vector<bool>{false, true}));
}

TEST_F(PanelBase, CommonSettingsReadTheirDefaultsAndValues)
{
    // The expected values for one node. An exit of (-1, -1) means that the caller's point was left
    // untouched.
    struct Case
    {
        const char* node;
        Pt anim;
        float speed;
        bool own;
        Pt exit;
    };
    const Case cases[] = {
        {"plain", {7, 8}, 2.0f, false, {-1, -1}},
        {"own", {0, 0}, 1.0f, true, {40, 50}},
        {"bare", {0, 0}, 1.0f, false, {-1, -1}},
    };
    for (const Case& c : cases) {
        sun_vale_test::RecordingPanel panel;
        orvel::kiln::KilnPropertyHolder holder(std::string("root/gui/game_screens/") + c.node,
                                               "common_property_manager_id");
        panel.settings.read(holder);
        EXPECT_EQ(panel.back_anim_pos(), c.anim) << c.node;
        EXPECT_FLOAT_EQ(panel.back_anim_speed_k(), c.speed) << c.node;
        // A start value that no node contains, so the check can tell a position that was not
        // written from one that was. For "plain" it must survive although the node has "5; 6".
        Pt out(-1, -1);
        EXPECT_EQ(panel.own_exit_button_pos(out), c.own) << c.node;
        EXPECT_EQ(out, c.exit) << c.node;
    }
}

TEST_F(PanelBase, OwnExitPositionIsNotReadWhileTheFlagIsOff)
{
    // The settings must hear about changes made through the holder after read(): the two writes
    // below take effect without a second read.
    sv::PanelCommonSettings settings;
    orvel::kiln::KilnPropertyHolder holder("root/gui/game_screens/plain", "common_property_manager_id");
    settings.read(holder);
    // The flag follows the editor; the position, never read, stays unset.
    holder.write("is_own_exit_button_pos", "true");
    holder.write("back_anim_speed_k", "0");
    Pt out;
    EXPECT_TRUE(settings.own_exit_button_pos(out));
    // The result is (0, 0) and not the node's (5, 6), because the position is read only if the
    // flag is on at the time of read(). Turning the flag on later does not fetch it.
    EXPECT_EQ(out, Pt(0, 0));
    // A written zero is kept as it is and not replaced by the default of 1.
    EXPECT_FLOAT_EQ(settings.back_anim_speed_k, 0.0f);
}

TEST(PanelGrid, PlacesItemsByColumnAndRow)
{
    const Pt first(10, 20);
    const orvel::math::Vector2<int> offset(5, 7);
    const orvel::math::Dimensions2<int> cell(30, 40);
    // The step is the cell plus the offset: 30 + 5 = 35 across and 40 + 7 = 47 down. Item 5 in
    // three columns is column 2, row 1, so it lies at (10 + 70, 20 + 47) = (80, 67).
    const Pt three_columns[9] = {{10, 20}, {45, 20}, {80, 20}, {10, 67}, {45, 67},
                                 {80, 67}, {10, 114}, {45, 114}, {80, 114}};
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(sv::grid_position(i, 3, first, offset, cell), three_columns[i]) << i;
    // No columns designed: one column rather than a division by zero.
    for (std::size_t i = 0; i < 3; ++i) {
        // Zero columns must give the same places as one: item 2 is at 20 + 2 * 47 = 114, directly
        // below the first.
        EXPECT_EQ(sv::grid_position(i, 0, first, offset, cell), Pt(10, 20 + int(i) * 47)) << i;
        EXPECT_EQ(sv::grid_position(i, 1, first, offset, cell), Pt(10, 20 + int(i) * 47)) << i;
    }
}

TEST(PanelCursorAcceptance, TakesCursorEventsOnly)
{
    const orvel::kiln::events::CursorEvent cursor;
    const orvel::kiln::events::KeyboardEvent key;
    const orvel::kiln::events::Event plain;
    // The result is converted to bool explicitly, so the checks ask only whether the event is
    // accepted. The plain base event shows that acceptance depends on the event's actual kind.
    EXPECT_TRUE(bool(sv::accept_cursor_events(cursor)));
    EXPECT_FALSE(bool(sv::accept_cursor_events(key)));
    EXPECT_FALSE(bool(sv::accept_cursor_events(plain)));
}

TEST_F(PanelBase, InfoTooltipPictureIsExactlyTheSpotsExtent)
{
    sun_vale_test::TableScene scene("tip_scene");
    orvel::kiln_game::gui::SpotsPanel panel;
    auto picture = boost::make_shared<Kiln::MemoryImage>();
    picture->Create(10, 6);
    panel.add_spot(orvel::kiln_game::gui::make_spots_panel_image_spot(
        picture, "root/gui/game_screens/tip/picture", "common_property_manager_id", {}));
    const boost::shared_ptr<orvel::kiln::Tooltip> tooltip = sv::make_info_tooltip(panel, scene);
    ASSERT_TRUE(tooltip);
    auto* content = dynamic_cast<orvel::kiln::StaticImage*>(tooltip->content());
    ASSERT_NE(content, nullptr);
    ASSERT_TRUE(content->image());
    // The width reaches from the panel's origin to the spot's far edge: 3 + 10 = 13, and below 4 +
    // 6 = 10 for the height. The space before the spot counts, but no margin is added after it.
    EXPECT_EQ(content->image()->GetWidth(), 13);
    EXPECT_EQ(content->image()->GetHeight(), 10);
    EXPECT_EQ(content->dimensions(), orvel::math::Dimensions2<int>(13, 10));

    orvel::kiln_game::gui::SpotsPanel empty;
    // A panel without spots has no extent to draw, so callers get an empty pointer and must be
    // ready for it.
    EXPECT_FALSE(sv::make_info_tooltip(empty, scene));
}
