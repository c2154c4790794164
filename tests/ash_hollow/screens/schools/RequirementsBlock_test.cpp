// The requirements block of the tooltips of the job board and the schools:
// its rows, marks, help buttons lined up right of the widest text, the
// origin left below it, the help popup and the requirement that explains a
// refusal.
#include "ash_hollow/screens/schools/RequirementsBlock.h"

#include "../shops/ShopsTestSupport.h"
#include "ash_hollow/screens/RequirementsControl.h"
#include "ash_hollow/screens/TooltipContentControl.h"
#include "orvel_kiln_gui/widgets/PropertiesImagePushButton.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"

#include <gtest/gtest.h>

#include <cwctype>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;

// Each element gets a different offset, so the positions checked below show which entry was used:
// the mark at origin + (2, 3), the help button at origin + (30, 4) plus the widest text.
const char* const block_design = R"(<root><gui><game_screens><skill_course><tooltip>
    <requirements_text position="0; 0"/><requirements_check_box position="2; 3"/>
    <requirements_param position="24; 1"/><help_button position="30; 4"/>
</tooltip></skill_course></game_screens></gui></root>)";

// The "building_disabled" text is what building_disabled_requirement() returns as its text;
// "Needs:" belongs to the header above the rows.
const char* const block_texts = R"(<root><skill_courses><info requirements_text="Needs:"/></skill_courses>
    <job><info building_disabled="Closed"/></job></root>)";

// The text doubles as the row's width, because the make_text of Block parses it: L"120" becomes a
// row 120 wide. Name and value are the same for every requirement made here, so a test that must
// tell two apart overwrites the name.
sv::RequirementData requirement(const std::wstring& width, bool allowed, std::int32_t type = sv::requirement_enough_skill)
{
    sv::RequirementData made;
    made.text = width;
    made.allowed = allowed;
    made.type = type;
    made.name = "strength";
    made.value = 3;
    return made;
}

// Holds what add_requirements_block() reads and writes, and records what its two callbacks
// receive: the design path of each text row in paths, the requirement of each pressed help button
// in helped. The callbacks capture this, so a Block must stay where it was built and outlive its
// content's buttons.
struct Block
{
    explicit Block(const std::string& folder)
        : shop(folder,
               {{"gui/tooltips/positive", 16, 16}, {"gui/tooltips/negative", 14, 14}, {"gui/tooltips/help-normal", 12, 12}},
               {})
    {
        look.tooltip_path = "root/gui/game_screens/skill_course/tooltip";
        // The row's width is its text, read as a number (40 for words).
        look.make_text = [this](const std::string& path, const std::wstring& text) {
            // The header never comes through here, so paths holds one entry per requirement, in
            // row order.
            paths.push_back(path);
            auto row = boost::make_shared<orvel::kiln::Control>();
            // An empty text is tested as 'x', which keeps text[0] from being taken as the first
            // character of nothing and gives the default width. L"80" gives 80 and L"Closed" gives
            // 40.
            row->set_dimensions({std::iswdigit(text.empty() ? L'x' : text[0]) ? std::stoi(text) : 40, 12});
            return row;
        };
    }
    void add(const std::vector<sv::RequirementData>& requirements)
    {
        // The origin is passed as the member itself, and the tests read it afterwards to see how
        // far the block moved it down.
        ah::add_requirements_block(origin, requirements, look, *content, shop.scene.get(),
                                   [this](const sv::RequirementData& r) { helped.push_back(r); });
    }
    // Keeps the order of the children, so index 0 is the first row that has a help button, which
    // need not be the first row.
    std::vector<boost::shared_ptr<orvel::kiln::PropertiesImagePushButton>> help_buttons() const
    {
        std::vector<boost::shared_ptr<orvel::kiln::PropertiesImagePushButton>> found;
        for (const auto& child : content->children())
            if (auto button = boost::dynamic_pointer_cast<orvel::kiln::PropertiesImagePushButton>(child))
                found.push_back(button);
        return found;
    }
    // The text rows are plain Controls and the help buttons have their own type, so the cast
    // leaves one mark per requirement, in row order.
    std::vector<boost::shared_ptr<orvel::kiln::StaticImage>> marks() const
    {
        std::vector<boost::shared_ptr<orvel::kiln::StaticImage>> found;
        for (const auto& child : content->children())
            if (auto mark = boost::dynamic_pointer_cast<orvel::kiln::StaticImage>(child))
                found.push_back(mark);
        return found;
    }

    ash_hollow_test::ShopScene shop;
    sun_vale_test::ScreensDesign design{block_design, block_texts};
    ah::RequirementsBlockLook look;
    boost::shared_ptr<ah::TooltipContentControl> content = boost::make_shared<ah::TooltipContentControl>();
    // Neither coordinate is zero, and they differ, so a position computed without the origin or
    // with swapped axes fails.
    orvel::math::Point2<int> origin{5, 40};
    std::vector<std::string> paths;
    std::vector<sv::RequirementData> helped;
};

// With an empty list even the header is left out, and the origin does not take the 10 + 20 that a
// header would cost.
TEST(RequirementsBlock, NoRequirementsAddNothingAndKeepTheOrigin)
{
    Block block("ah_requirements_empty");
    block.add({});
    EXPECT_TRUE(block.content->children().empty());
    EXPECT_EQ(block.origin, (orvel::math::Point2<int>{5, 40}));
}

TEST(RequirementsBlock, HelpButtonsLineUpRightOfTheWidestTextAndTheOriginEndsBelow)
{
    Block block("ah_requirements_rows");
    // The widest text, 200, belongs to the met row, which has no help button. The column must
    // therefore be measured over all the rows, not just over those that get a button.
    block.add({requirement(L"120", false), requirement(L"200", true), requirement(L"80", false)});
    // Header, then per row a mark and a text, and a help button per unmet row.
    ASSERT_EQ(block.content->children().size(), 1u + 3 * 2 + 2);
    const auto help = block.help_buttons();
    ASSERT_EQ(help.size(), 2u);
    // Rows start at 40 + 10 + 20 and step by 20; the buttons at their
    // design's (30, 4) + origin, moved right by the widest text (200).
    EXPECT_EQ(help[0]->position(), (orvel::math::Point2<int>{5 + 30 + 200, 70 + 4}));
    // The second button belongs to the third row: 70 + 2 x 20 = 110, plus the design's 4.
    EXPECT_EQ(help[1]->position(), (orvel::math::Point2<int>{5 + 30 + 200, 110 + 4}));
    // 10 + 20 x (3 + 1) lower.
    EXPECT_EQ(block.origin, (orvel::math::Point2<int>{5, 40 + 10 + 20 * 4}));
    const auto marks = block.marks();
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0]->image(), block.shop.resources->image("gui/tooltips/negative"));
    EXPECT_EQ(marks[1]->image(), block.shop.resources->image("gui/tooltips/positive"));
    // The second row starts at 70 + 20 = 90, and the mark is not moved by the text's width.
    EXPECT_EQ(marks[1]->position(), (orvel::math::Point2<int>{5 + 2, 90 + 3}));
    const auto extent = block.content->dimensions();
    // The content grows to the right edge of the help column: 5 + 30 + 200 = 235 plus the button's
    // own width.
    EXPECT_EQ(extent.width, help[0]->position().x + help[0]->dimensions().width);
}

TEST(RequirementsBlock, TheSchoolsSplitTheRowDesignByMetAndUnmet)
{
    Block block("ah_requirements_paths");
    // The two suffixes are appended to tooltip_path, and each row picks one by its allowed flag.
    block.look.met_text = "/requirements_param_allow";
    block.look.unmet_text = "/requirements_param_deny";
    block.add({requirement(L"10", true), requirement(L"10", false)});
    EXPECT_EQ(block.paths, (std::vector<std::string>{block.look.tooltip_path + "/requirements_param_allow",
                                                     block.look.tooltip_path + "/requirements_param_deny"}));
}

TEST(RequirementsBlock, HelpIsOfferedByTheMembersRules)
{
    // Each case builds the same four rows and counts the buttons. With {true, -1} all four rows
    // get one. With {false, 3} both job kinds and the building lose theirs, which leaves the
    // skill. With {true, 3} just the building goes without.
    struct Case
    {
        bool help_for_job_kinds;
        // A zero-based index into the list of requirements; -1 matches no row, so the closed
        // building is then treated like any other unmet row.
        int building_row;
        std::size_t buttons;
    };
    // Rows: unmet job_expert, unmet job_expert_any, unmet skill, the closed building.
    for (const Case& c : {Case{true, -1, 4u}, Case{false, 3, 1u}, Case{true, 3, 3u}}) {
        Block block("ah_requirements_rules");
        block.look.help_for_job_kinds = c.help_for_job_kinds;
        block.look.building_row = c.building_row;
        block.add({requirement(L"10", false, sv::requirement_job_expert),
                   requirement(L"10", false, sv::requirement_job_expert_any), requirement(L"10", false),
                   ah::building_disabled_requirement("bank")});
        EXPECT_EQ(block.help_buttons().size(), c.buttons) << c.help_for_job_kinds << " " << c.building_row;
    }
}

TEST(RequirementsBlock, AHelpButtonHandsOverItsOwnCopyOfTheRequirement)
{
    // The list lives in an inner scope and is gone before the button is pressed. A button that
    // kept a reference or an index into it would read freed memory here.
    Block block("ah_requirements_press");
    {
        std::vector<sv::RequirementData> list{requirement(L"10", true), requirement(L"30", false)};
        list[1].name = "charm";
        block.add(list);
    }
    const auto help = block.help_buttons();
    ASSERT_EQ(help.size(), 1u);
    // Calls the handler directly, without input events. The met row has no button, so the first
    // button found is that of the second requirement.
    help[0]->on_press();
    ASSERT_EQ(block.helped.size(), 1u);
    EXPECT_EQ(block.helped[0].name, "charm");
    EXPECT_EQ(block.helped[0].text, L"30");
}

TEST(RequirementsBlock, TheClosedBuildingRowSaysSoAndNamesTheBuilding)
{
    // The Block is not used by name, but its design member supplies the texts from which "Closed"
    // is read.
    Block block("ah_requirements_closed");
    const sv::RequirementData closed = ah::building_disabled_requirement("bank");
    EXPECT_EQ(closed.text, L"Closed");
    EXPECT_FALSE(closed.allowed);
    EXPECT_EQ(closed.type, sv::requirement_building_disabled);
    EXPECT_EQ(closed.name, "bank");
    EXPECT_TRUE(closed.group.empty());
    EXPECT_EQ(closed.value, 0.0f);
}

// Three calls leave one log entry: the known kind opens the popup, the unknown type adds nothing,
// and a null host is accepted and ignored.
TEST(RequirementsBlock, TheHelpGoesToTheBuildingScreenOnlyForAKnownKind)
{
    Block block("ah_requirements_help");
    std::vector<std::string> log;
    ash_hollow_test::RecordingHost host(log);
    ah::show_requirement_help(&host, block.shop.scene.get(), requirement(L"1", false));
    sv::RequirementData strange = requirement(L"1", false);
    strange.type = 42;
    ah::show_requirement_help(&host, block.shop.scene.get(), strange);
    ah::show_requirement_help(nullptr, block.shop.scene.get(), requirement(L"1", false));
    EXPECT_EQ(log, (std::vector<std::string>{"help_popup:set"}));
}

// Two unmet requirements follow a met one, and they differ in name, so the result shows that the
// search stops at the first unmet one in list order. With all of them met the result is empty, so
// callers must test it before use.
TEST(RequirementsBlock, TheFirstUnmetRequirementExplainsARefusal)
{
    Block block("ah_requirements_first");
    auto second = requirement(L"2", false);
    second.name = "charm";
    const auto found = ah::first_blocking_requirement(*block.shop.scene, {requirement(L"1", true), second,
                                                                          requirement(L"3", false)});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "charm");
    EXPECT_FALSE(ah::first_blocking_requirement(*block.shop.scene, {requirement(L"1", true)}));
}

} // namespace
