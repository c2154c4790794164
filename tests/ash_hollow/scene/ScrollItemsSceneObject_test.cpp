// The announcement panel of newly enabled shop items in a running town:
// announcements open it, the timer collapses it, a visit or the close
// button slides it out, a row walks the hero, the dusks hold the building
// announcements, and the saved block round-trips through files (versions 0
// to 2) while version 3 and a count beyond the data are refused.
#include "ash_hollow/scene/ScrollItemsSceneObject.h"

#include "ash_hollow/AshHollowTestSupport.h"

#include "ash_hollow/screens/ScrollItemsEnabledControl.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/logic/CustomAction.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel/Exception.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/screens/ScreensTestSupport.h"
#include "sun_vale/tasks/TaskTestHarness.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;
namespace logic = orvel::kiln_game::logic;

// The start speed of 100000 lets a slide finish within one 0.1 s step, so the tests can check end
// positions after a short run. The auto hide time of 2 and the strip width of 40 return as numbers
// in the tests below.
const char* const panel_design = R"(<root>
<gui><enable_scroll_items>
    <content button_start_position="0; 0" button_dy="0" close_button_offset="0; 0">
        <close position="300; 0"/><activate position="0; 0"/>
        <button><text position="0; 0" dimensions="100; 20"/></button>
    </content>
    <tooltip bottom_y="400" auto_hide_time="2" tooltip_pivot_lx="40"/>
</enable_scroll_items></gui>
<common><tooltips><tooltip><padding left="50" top="10" right="50" bottom="10"/></tooltip></tooltips>
<arrive_controllers><enable_scroll_items start_speed="100000" delta_speed="0"/></arrive_controllers></common>
</root>)";

// The bakery serves two groups, parted by a semicolon, so an announcement for "pastimes" has to
// find it by the second one.
const char* const town_xml = R"(<objects>
    <bakery object_type="building" screen_group="foods; pastimes" screen_name="foods"/>
    <forge object_type="building" screen_group="tools" screen_name="goods"/>
</objects>)";

// Lets a test switch the tutorial state by hand, without running a tutorial.
class BusyTutorial : public ah::ScrollItemsSceneObject
{
public:
    bool busy = false;

protected:
    bool tutorial_busy() const override { return busy; }
};

struct Panel
{
    Panel()
    {
        // The handlers are registered after the object is added, which is early enough: the panel
        // is built and attached some updates later.
        town.scene->add_object(object);
        town.running.session->dispatcher().register_handler(
            logic::custom_action_action, [this](const logic::BaseAction& a) {
                const auto& p = static_cast<const sv::CustomAction&>(a).properties;
                std::string building, delay;
                // Other custom actions pass through here as well, among them those the tests send,
                // so the name and the building are checked first. A walk is kept as
                // building@delay.
                if (p.name == "move_hero_to_building" && p.get_value("building_name", building)) {
                    p.get_value("action_delay", delay);
                    walks.push_back(building + "@" + delay);
                }
            });
        town.running.session->dispatcher().register_handler(
            logic::ActionId("attach_control"), [this](const logic::BaseAction& a) {
                const auto& attach = static_cast<const orvel::kiln_game::AttachControlEvent&>(a);
                // The comparison reads the frame when the event arrives, so controls attached by
                // others are left out, and it still works after a test puts another object in
                // place.
                if (attach.control == object->frame().get())
                    attached.push_back(std::to_string(attach.container) + ":" + std::to_string(attach.order));
            });
    }
    // Steps the scene in tenths of a second.
    void run(float seconds)
    {
        // The 0.001 takes up rounding in the repeated sum, so that no extra step slips in:
        // run(0.3f) makes three updates and run(2.5f) twenty-five.
        for (float done = 0; done < seconds - 0.001f; done += 0.1f)
            town.update(0.1f);
    }
    void custom(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values)
    {
        orvel::kiln_game::NamedProperties record(name);
        for (const auto& [key, value] : values)
            record.set_value(key, value);
        town.dispatch(sv::CustomAction(record));
    }
    // The right edge of the screen. A frame whose x equals it lies just outside the view.
    int right() const { return Kiln::KilnAppBase::Get()->EffectiveWidth(); }
    // Needs the frame, so it may be called once the panel has been built, after the start delay.
    orvel::math::Point2<int> at() const { return object->frame()->position(); }
    int width() const { return object->frame()->dimensions().width; }
    std::vector<std::string> rows() const { return object->list_control()->items(); }

    // The harness and the design come before the object, and the constructor body runs after all
    // of them, so the design is in place when the object is activated.
    sun_vale_test::TaskHarness town{town_xml, {"bakery", "forge"}};
    sun_vale_test::ScreensDesign design{panel_design, R"(<root><building_desc bakery="Bakery"/></root>)"};
    boost::shared_ptr<BusyTutorial> object = boost::make_shared<BusyTutorial>();
    std::vector<std::string> walks;
    std::vector<std::string> attached;
};

TEST(ScrollItemsPanel, IsBuiltHiddenAfterTheStartDelayAndAttachedOnce)
{
    Panel panel;
    // Before the panel exists, window changes and visits reach nothing.
    panel.town.send("make_app_window");
    panel.custom("visit_building", {{"building_name", "bakery"}});
    EXPECT_FALSE(panel.object->frame());
    panel.run(0.3f);
    ASSERT_TRUE(panel.object->frame());
    // One entry means it was attached a single time, to container 0 with order 1.
    EXPECT_EQ(panel.attached, (std::vector<std::string>{"0:1"}));
    EXPECT_EQ(panel.at().x, panel.right());
    // bottom_y in the design sets the lower edge, so the top depends on the frame's height.
    EXPECT_EQ(panel.at().y + panel.object->frame()->dimensions().height, 400);
    // Without rows there is nothing to open.
    EXPECT_FALSE(panel.object->list_control()->activate_button().enabled());
}

TEST(ScrollItemsPanel, AnAnnouncedGroupOpensThePanelThenItCollapsesAndCloses)
{
    Panel panel;
    panel.run(0.3f);
    // Three announcements that must add nothing: one that disables, one without an item name and
    // one for a group no building has.
    panel.custom("enable_scroll_item",
                 {{"group_name", "pastimes"}, {"item_name", "chess"}, {"enable", "false"}});
    panel.custom("enable_scroll_item", {{"group_name", "pastimes"}, {"enable", "true"}});
    panel.custom("enable_scroll_item", {{"group_name", "nowhere"}, {"item_name", "x"}, {"enable", "true"}});
    panel.run(0.5f);
    EXPECT_TRUE(panel.rows().empty());
    panel.custom("enable_scroll_item",
                 {{"group_name", "pastimes"}, {"item_name", "chess"}, {"enable", "true"}});
    panel.run(0.5f);
    // The row is the building that serves the group, not the group or the item.
    EXPECT_EQ(panel.rows(), (std::vector<std::string>{"bakery"}));
    EXPECT_EQ(panel.at().x, panel.right() - panel.width());
    // The auto hide time without the cursor on it: the strip stays.
    panel.run(2.5f);
    // 2.5 s is past the auto hide time of 2, and the frame moves right until 40 of its width still
    // show.
    EXPECT_EQ(panel.at().x, panel.right() - 40);
    EXPECT_TRUE(panel.object->list_control()->activate_button().enabled());
    // The activate button opens it again; the close button slides it out
    // and the rows go once it is out.
    panel.object->list_control()->activate_button().callback()();
    panel.run(0.3f);
    EXPECT_EQ(panel.at().x, panel.right() - panel.width());
    // Closing goes all the way to the right edge, unlike the collapse, which leaves the strip.
    panel.object->list_control()->close_button().callback()();
    panel.run(0.3f);
    EXPECT_EQ(panel.at().x, panel.right());
    EXPECT_TRUE(panel.rows().empty());
}

TEST(ScrollItemsPanel, ACursorOnThePanelKeepsItOpen)
{
    Panel panel;
    panel.run(0.3f);
    panel.object->add_building("forge");
    panel.run(0.3f);
    Kiln::WidgetManager* widgets = Kiln::KilnAppBase::Get()->mWidgetManager.get();
    ASSERT_NE(widgets, nullptr);
    const auto frame_at = panel.object->frame()->absolute_position();
    // The frame's top left corner already counts as being on the panel.
    widgets->mLastMouseX = frame_at.x;
    widgets->mLastMouseY = frame_at.y;
    // More than twice the auto hide time, so the panel would have collapsed long before without
    // the cursor.
    panel.run(5.0f);
    EXPECT_EQ(panel.at().x, panel.right() - panel.width());
    // One step left of the frame is off it. The cursor was there past the hide time, yet the panel
    // still collapses once it has gone.
    widgets->mLastMouseX = frame_at.x - 1;
    panel.run(2.5f);
    EXPECT_EQ(panel.at().x, panel.right() - 40);
}

TEST(ScrollItemsPanel, VisitsRemoveRowsAndTheLastOneSlidesThePanelOut)
{
    Panel panel;
    panel.run(0.3f);
    // The value is a list: parted at semicolons, the blank before bakery dropped, and forge named
    // twice. The result is one row for each building, with forge after bakery although it was
    // named first.
    panel.custom("enable_building", {{"building_name", "forge; bakery;forge"}, {"enable", "true"}});
    panel.run(0.3f);
    EXPECT_EQ(panel.rows(), (std::vector<std::string>{"bakery", "forge"}));
    // A building without a row changes nothing.
    panel.custom("visit_building", {{"building_name", "mill"}});
    EXPECT_EQ(panel.rows().size(), 2u);
    panel.custom("visit_building", {{"building_name", "forge"}});
    panel.run(0.3f);
    // One row is left, so the panel stays fully open.
    EXPECT_EQ(panel.at().x, panel.right() - panel.width());
    panel.custom("visit_building", {{"building_name", "bakery"}});
    panel.run(0.3f);
    EXPECT_EQ(panel.at().x, panel.right());
}

TEST(ScrollItemsPanel, DusksHoldTheBuildingAnnouncementsAndATutorialShowsTheStrip)
{
    Panel panel;
    panel.run(0.3f);
    // The two dusks take turns: the first announcement comes under the plain dusk alone, the
    // second under the blood dusk alone. If either failed to hold, there would be a forge row.
    panel.custom("enable_dusk", {{"enable", "true"}});
    panel.custom("enable_building", {{"building_name", "forge"}, {"enable", "true"}});
    panel.custom("enable_dusk", {{"enable", "false"}});
    panel.custom("enable_blood_dusk", {{"enable", "true"}});
    panel.custom("enable_building", {{"building_name", "forge"}, {"enable", "true"}});
    panel.run(0.3f);
    EXPECT_TRUE(panel.rows().empty());
    EXPECT_FALSE(panel.object->dusk());
    EXPECT_TRUE(panel.object->blood_dusk());
    panel.object->busy = true;
    // A direct call is not held by the blood dusk, which is still on. With the tutorial busy the
    // panel comes out just as far as the strip.
    panel.object->add_building("forge");
    panel.run(0.3f);
    EXPECT_EQ(panel.at().x, panel.right() - 40);
}

TEST(ScrollItemsPanel, ARowWalksTheHeroThereAtOnce)
{
    Panel panel;
    panel.run(0.3f);
    panel.object->add_building("bakery");
    panel.run(0.3f);
    // Runs what a click on the bakery row would run.
    panel.object->list_control()->item_button("bakery")->callback()();
    // A delay of -1 runs with the scene's next update.
    panel.run(0.1f);
    // The delay travels as text with two decimals, hence "-1.00".
    EXPECT_EQ(panel.walks, (std::vector<std::string>{"bakery@-1.00"}));
}

TEST(ScrollItemsPanel, ASecondActivationWithoutItsListDoesNothing)
{
    Panel panel;
    panel.run(0.3f);
    // Deactivation gives up the list, and activating the same object again does not bring it back.
    // The messages below then have to find no panel and do no harm, even after the start delay has
    // passed.
    panel.object->deactivate();
    panel.object->activate();
    panel.custom("visit_building", {{"building_name", "bakery"}});
    panel.town.send("make_app_window");
    panel.custom("enable_building", {{"building_name", "forge"}, {"enable", "true"}});
    panel.run(0.3f);
    EXPECT_FALSE(panel.object->list_control());
    EXPECT_FALSE(panel.object->frame());
}

// The dusk values are what reading should give, not what is written: the writer below stores true
// for each flag its version has, so a false here means the flag was missing from the block.
struct BlockCase
{
    std::int32_t version;
    bool dusk;
    bool blood_dusk;
};

TEST(ScrollItemsBlock, VersionsUpToTwoComeBackFromSavedFilesIntoThePanel)
{
    logic_test::WorkingFolder folder("ah_scroll_items_io");
    const BlockCase cases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
    for (const BlockCase& c : cases) {
        const std::filesystem::path file =
            std::filesystem::absolute("block" + std::to_string(c.version) + ".dat");
        ash_hollow_test::saved_file(file, [&](orvel::io::OStream& out) {
            // The layout is the version, the count of names, the names, then the dusk flag from
            // version 1 and the blood dusk flag from version 2.
            out.write_raw32(c.version);
            out.write_raw32(std::int32_t{2});
            out.write_string("forge");
            out.write_string("bakery");
            if (c.version >= 1)
                out.write_bool(true);
            if (c.version >= 2)
                out.write_bool(true);
        });
        auto read = boost::make_shared<ah::ScrollItemsSceneObject>();
        {
            ash_hollow_test::FileLoad load(file);
            read->read(load.in);
            EXPECT_TRUE(load.in.good());
        }
        // The names keep the file's order; they are not sorted.
        EXPECT_EQ(read->buildings(), (std::vector<std::string>{"forge", "bakery"})) << c.version;
        EXPECT_EQ(read->dusk(), c.dusk);
        EXPECT_EQ(read->blood_dusk(), c.blood_dusk);
    }
}

TEST(ScrollItemsBlock, APanelSavesItsRowsAndTheLoadedPanelListsThem)
{
    logic_test::WorkingFolder folder("ah_scroll_items_save");
    const std::filesystem::path file = std::filesystem::absolute("panel.dat");
    {
        // The first panel lives in its own scope, so it is gone before the second is made and the
        // file is all that links them.
        Panel panel;
        panel.run(0.3f);
        panel.custom("enable_blood_dusk", {{"enable", "true"}});
        panel.object->add_building("forge");
        panel.object->add_building("bakery");
        const std::string bytes =
            ash_hollow_test::saved_file(file, [&](orvel::io::OStream& out) { panel.object->write(out); });
        // The start of the block as bytes: version 2, a count of 2, then the length 5 in front of
        // "forge". A change to this order breaks existing saves.
        EXPECT_NE(bytes.find(ash_hollow_test::raw32(2) + ash_hollow_test::raw32(2) +
                             ash_hollow_test::raw32(5) + "forge"),
                  std::string::npos);
    }
    Panel loaded;
    // The fixture has already activated its own object, so that one is taken out and a fresh one
    // is read before it joins the scene.
    loaded.town.scene->remove_object(loaded.object.get());
    loaded.object = boost::make_shared<BusyTutorial>();
    {
        ash_hollow_test::FileLoad load(file);
        loaded.object->read(load.in);
    }
    // Saved again before the panel exists, the names are kept.
    EXPECT_EQ(loaded.object->buildings(), (std::vector<std::string>{"forge", "bakery"}));
    // Added after reading, so the names are there when the panel is built and become its rows.
    loaded.town.scene->add_object(loaded.object);
    loaded.run(0.3f);
    EXPECT_EQ(loaded.rows(), (std::vector<std::string>{"forge", "bakery"}));
    EXPECT_TRUE(loaded.object->blood_dusk());
}

TEST(ScrollItemsBlock, ANewerVersionOrACountBeyondTheDataIsRefused)
{
    const std::string newer = logic_test::saved([](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t{3});
        out.write_raw32(std::int32_t{0});
    });
    ah::ScrollItemsSceneObject read;
    {
        logic_test::LoadStream load(newer);
        // Caught by hand, as the exact text matters and not just the type; a read that does not
        // throw reaches ADD_FAILURE.
        try {
            read.read(load.in);
            ADD_FAILURE() << "a version 3 block was read";
        } catch (const orvel::io::IOVersionException& error) {
            EXPECT_STREQ(error.what(), "Attempt to load a newer version (3) of io-block IO. The maximum "
                                       "supported loadable version: 2");
        }
    }
    const std::string huge = logic_test::saved([](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t{2});
        // A count of 2147483632 with a single name behind it. It has to be checked against the
        // remaining data before it is used as a size, as the expected message shows.
        out.write_raw32(std::int32_t{0x7ffffff0});
        out.write_string("forge");
    });
    logic_test::LoadStream load(huge);
    try {
        read.read(load.in);
        ADD_FAILURE() << "a count beyond the data was read";
    } catch (const orvel::Exception& error) {
        EXPECT_NE(std::string(error.what()).find("larger than the data left"), std::string::npos);
    }
    // The same object went through both refused reads and must hold no names, not even the "forge"
    // that stood in the data.
    EXPECT_TRUE(read.buildings().empty());
}

} // namespace

