// The requirements helper: the records of each condition type with their
// texts and met flags, where a requirement is met (building, screen,
// course), the help target, and the saved block.

#include "sun_vale/tasks/TaskTestHarness.h"

#include "orvel/Exception.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace sun_vale_test {

namespace {

// Turns a requirements node into records, then follows single requirements to the building, screen
// and course where they can be met. The fixture fills the town's goods, furniture, courses and
// jobs, and make_requirements compares the conditions with them to set each record's allowed flag,
// which all_met combines. The helper object keeps one target and works out its answers when asked,
// using the same building, screen and course lookups that are tested on their own here. The node
// lists 16 conditions, but spell_learned and unknown give no record, so 14 are expected.
const char* const requirements_xml = R"(
<objects><cathedral object_type="material" screen_group="academy; castle" screen_name="skill_courses1"/></objects>
<spells><fire><blaze><requirements
    conditions="enough_skill; enough_skill_2; enough_skill3; item_exist; item_exist_2; item_exist_3; item_exist_4;
                furniture_exist; furniture_exist_2; skill_course_learned; skill_course_learned_2; job_expert;
                job_expert_any; job_expert_any_2; spell_learned; unknown">
    <enough_skill skill_name="charm" value="5"/>
    <enough_skill_2 skill_name="charm" value="5.5"/>
    <enough_skill3 skill_name="health" value="2"/>
    <item_exist group_name="mansion" item_name="lamp; rug"/>
    <item_exist_2 group_name="mansion" item_name="lamp; rug" param="any"/>
    <item_exist_3 group_name="mansion" item_name="" param="any"/>
    <item_exist_4 group_name="mansion" item_name="lamp"/>
    <furniture_exist group_name="hall" furniture_name="throne"/>
    <furniture_exist_2 group_name="hall" furniture_name="lamp"/>
    <skill_course_learned group_name="academy" skill_course_name="art"/>
    <skill_course_learned_2 group_name="academy" skill_course_name="art; law" param="any"/>
    <job_expert job_name="smith"/>
    <job_expert_any job_names="baker; smith"/>
    <job_expert_any_2 job_names=""/>
</requirements></blaze></fire></spells>
<jobs><smith><conditions/></smith></jobs>
)";

// The fragments above sit under the main scene's node, so paths to them start with
// root/scenes/main.
const std::string blaze_path = "root/scenes/main/spells/fire/blaze/requirements";

// Each test gets a new fixture and so a new town, which lets one test change the scene's lists
// without touching the next.
class RequirementsHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        town.hero().skills["charm"] = 5.0f;
        // The lamp of the hall is bought as goods and not as furniture, so the furniture condition
        // for hall and lamp must still fail.
        town.goods->bought = {{"mansion", "lamp"}, {"hall", "lamp"}};
        town.furnitures->bought = {{"hall", "throne"}};
        town.courses->groups["academy"] = {{"art", 9.0f, 10.0f, {{"charm", 1.0f}}},
                                           {"law", 5.0f, 10.0f, {{"intellect", 1.0f}}},
                                           {"poems", 3.0f, 10.0f, {{"charm", 1.0f}}},
                                           {"songs", 3.0f, 10.0f, {{"charm", 2.0f}}},
                                           {"dance", 3.0f, 10.0f, {{"charm", 2.0f}}}};
        // Progress is compared with the 10 units of each course: art at 10 and poems at 12 are
        // finished, songs at 4 is not, and law and dance have not been started.
        town.courses->bonuses = {
            {{"academy", "art"}, 10.0f}, {{"academy", "poems"}, 12.0f}, {{"academy", "songs"}, 4.0f}};
        // The last number is the work needed to become an expert. Smith has done 2 of 3 and is not
        // one yet; baker has done 2 of 2 and is.
        town.jobs->jobs = {{"smith", {10.0f, "forge", 3}}, {"baker", {8.0f, "bakery", 2}}};
        town.jobs->worked = {{"smith", 2}, {"baker", 2}};
    }

    TaskHarness town{requirements_xml, {"cathedral"}};
};

TEST_F(RequirementsHelperTest, MakesOneRecordPerConditionOfAKnownType)
{
    // The list starts with a leftover record to show that the call replaces the contents and does
    // not append; otherwise there would be 15 records.
    std::vector<sv::RequirementData> list{sv::RequirementData{}};
    sv::RequirementsHelperSceneObject::make_requirements(list, *town.scene, blaze_path);
    // The rows follow the order of the conditions attribute. Endings such as _2 or a bare 3 only
    // tell nodes apart, so enough_skill3 has the same type as enough_skill.
    const struct
    {
        std::int32_t type;
        bool allowed;
        const char* group;
        const char* name;
        // For a skill this is the level needed: 5 is met by the hero's 5, 5.5 is not. For goods
        // and courses, 1 stands for param="any" and 0 for needing all the names. With only the
        // lamp bought, "lamp; rug" fails with 0 and passes with 1, and an empty name fails even
        // with 1.
        float value;
        const wchar_t* text;
    } expected[] = {
        {sv::requirement_enough_skill, true, "", "charm", 5.0f, L"Charm 5 (5)"},
        {sv::requirement_enough_skill, false, "", "charm", 5.5f, L"No Charm 5.5 (5)"},
        {sv::requirement_enough_skill, false, "", "health", 2.0f, L"No root/skill_names/@health 2 (0)"},
        {sv::requirement_item_exist, false, "mansion", "lamp; rug", 0.0f, L"Own Lamp, Rug"},
        {sv::requirement_item_exist, true, "mansion", "lamp; rug", 1.0f, L"Own any of Lamp, Rug"},
        {sv::requirement_item_exist, false, "mansion", "", 1.0f, L"Own any of root/goods_names/@"},
        {sv::requirement_item_exist, true, "mansion", "lamp", 0.0f, L"Own Lamp"},
        {sv::requirement_furniture_exist, true, "hall", "throne", 0.0f,
         L"root/requirements/@furniture_exist"},
        {sv::requirement_furniture_exist, false, "hall", "lamp", 0.0f, L"root/requirements/@furniture_exist"},
        {sv::requirement_skill_course_learned, true, "academy", "art", 0.0f,
         L"root/requirements/@skill_course_learned"},
        {sv::requirement_skill_course_learned, true, "academy", "art; law", 1.0f,
         L"root/requirements/@skill_course_learned_any"},
        {sv::requirement_job_expert, false, "", "smith", 0.0f, L"root/requirements/@job_expert"},
        {sv::requirement_job_expert_any, true, "", "baker; smith", 0.0f, L"Master Baker, Smith"},
        {sv::requirement_job_expert_any, false, "", "", 0.0f, L"Master "},
    };
    // This has to stop the test on a mismatch, because the loop uses the index of the list to read
    // the expected rows.
    ASSERT_EQ(list.size(), std::size(expected));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const sv::RequirementData& record = list[i];
        EXPECT_EQ(record.type, expected[i].type) << i;
        EXPECT_EQ(record.allowed, expected[i].allowed) << i;
        EXPECT_EQ(record.group, expected[i].group) << i;
        EXPECT_EQ(record.name, expected[i].name) << i;
        EXPECT_FLOAT_EQ(record.value, expected[i].value) << i;
        EXPECT_EQ(record.text, expected[i].text) << i;
    }
    EXPECT_FALSE(sv::RequirementsHelperSceneObject::all_met(list));
    // Dropping the unmet records leaves 7 of the 14, all allowed, so the same list now passes.
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& r) { return !r.allowed; }),
               list.end());
    EXPECT_TRUE(sv::RequirementsHelperSceneObject::all_met(list));
}

TEST_F(RequirementsHelperTest, ANodeWithoutConditionsGivesAnEmptyListThatIsMet)
{
    // The leftover record must go even when the node has no conditions to put in its place.
    std::vector<sv::RequirementData> list{sv::RequirementData{}};
    sv::RequirementsHelperSceneObject::make_requirements(list, *town.scene, "root/scenes/main/jobs/smith");
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(sv::RequirementsHelperSceneObject::all_met(list));
}

TEST_F(RequirementsHelperTest, TellsWhetherConditionsNameAGoodsItemOrAJob)
{
    using Helper = sv::RequirementsHelperSceneObject;
    // The question is whether the conditions name the item, not whether it is owned: the rug was
    // never bought and still counts. The group must match as well.
    EXPECT_TRUE(Helper::require_item_exist(blaze_path, "rug", *town.scene, "mansion"));
    EXPECT_TRUE(Helper::require_item_exist(blaze_path, "lamp", *town.scene, "mansion"));
    EXPECT_FALSE(Helper::require_item_exist(blaze_path, "lamp", *town.scene, "hall"));
    EXPECT_FALSE(Helper::require_item_exist(blaze_path, "throne", *town.scene, "mansion"));
    EXPECT_TRUE(Helper::require_job_expert(*town.scene, blaze_path, "smith"));
    // The baker appears only in a job_expert_any condition, which does not count as requiring that
    // particular job.
    EXPECT_FALSE(Helper::require_job_expert(*town.scene, blaze_path, "baker"));
}

TEST_F(RequirementsHelperTest, ProposesTheCheapestUnfinishedCourseForASkill)
{
    using Helper = sv::RequirementsHelperSceneObject;
    // poems is finished, law raises another skill: songs and dance cost 3,
    // songs is listed first.
    sv::CourseSuggestion found = Helper::find_course_for_skill("cathedral", *town.scene, "charm");
    EXPECT_EQ(found.group, "academy");
    // The screen name comes from the cathedral's own record, whose screen_group also ties the
    // academy's courses to that building.
    EXPECT_EQ(found.screen, "skill_courses1");
    EXPECT_EQ(found.course, "songs");
    // The scene's list of the group leaves out the courses it names.
    town.scene->scroll_items["academy"] = {"songs"};
    EXPECT_EQ(Helper::find_course_for_skill("cathedral", *town.scene, "charm").course, "dance");
    town.scene->scroll_items_forced = true;
    // With the list forced, a course it names is proposed again, so songs is back ahead of dance.
    EXPECT_EQ(Helper::find_course_for_skill("cathedral", *town.scene, "charm").course, "songs");
    // No course raises it, or no such building.
    found = Helper::find_course_for_skill("cathedral", *town.scene, "health");
    // Finding nothing is an ordinary answer: all three strings are empty and nothing is thrown.
    EXPECT_TRUE(found.group.empty() && found.screen.empty() && found.course.empty());
    EXPECT_TRUE(Helper::find_course_for_skill("castle", *town.scene, "charm").course.empty());
    EXPECT_TRUE(Helper::find_course_for_skill("", *town.scene, "charm").course.empty());
}

// Sets just the type, name and group; the flag, value and text keep their defaults, since the
// lookups below are tested without them.
sv::RequirementData requirement_record(std::int32_t type, const std::string& name,
                                       const std::string& group = "")
{
    sv::RequirementData record;
    record.type = type;
    record.name = name;
    record.group = group;
    return record;
}

TEST_F(RequirementsHelperTest, NamesTheBuildingAndScreenOfEachRequirement)
{
    // The building lookup gets the requirement alone, while the screen lookup also gets the scene.
    // That is how the academy group leads to skill_courses1, the screen_name of the building that
    // lists it. An empty string means a known type without a fixed place, such as the skill luck.
    // Goods lead to the mansion in either row, but the goods screen is given just for the
    // mansion's own group.
    const struct
    {
        sv::RequirementData requirement;
        const char* building;
        const char* screen;
    } cases[] = {
        {requirement_record(sv::requirement_enough_skill, "charm"), "cathedral", "skill_courses1"},
        {requirement_record(sv::requirement_enough_skill, "intellect"), "cathedral", "skill_courses1"},
        {requirement_record(sv::requirement_enough_skill, "magic_strength"), "cathedral", ""},
        {requirement_record(sv::requirement_enough_skill, "health"), "castle", ""},
        {requirement_record(sv::requirement_enough_skill, "discipline"), "castle", ""},
        {requirement_record(sv::requirement_enough_skill, "luck"), "", ""},
        {requirement_record(sv::requirement_item_exist, "lamp", "mansion"), "mansion", "goods"},
        {requirement_record(sv::requirement_item_exist, "lamp", "hall"), "mansion", ""},
        {requirement_record(sv::requirement_furniture_exist, "throne", "hall"), "", ""},
        {requirement_record(sv::requirement_skill_course_learned, "art", "cathedral"), "cathedral",
         "skill_courses"},
        {requirement_record(sv::requirement_skill_course_learned, "art", "academy"), "cathedral",
         "skill_courses1"},
        {requirement_record(sv::requirement_skill_course_learned, "art", "castle"), "castle",
         "skill_courses"},
        {requirement_record(sv::requirement_skill_course_learned, "art", "tower"), "", "spells"},
        {requirement_record(sv::requirement_job_expert, "smith"), "cityhall", ""},
        {requirement_record(sv::requirement_job_expert_any, "smith"), "cityhall", ""},
        {requirement_record(sv::requirement_spell_learned, "blaze", "fire"), "castle", "spells"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sv::get_building_by_requirement(c.requirement), c.building) << c.requirement.type;
        EXPECT_EQ(sv::get_building_tab_by_requirement(c.requirement, *town.scene), c.screen)
            << c.requirement.type << " " << c.requirement.name << " " << c.requirement.group;
    }
    const sv::RequirementData disabled = requirement_record(sv::requirement_building_disabled, "mill");
    EXPECT_EQ(sv::get_building_by_requirement(disabled), "mill");
    // A disabled building is named by the requirement itself, but it has no screen to open, so
    // this lookup throws.
    EXPECT_THROW(sv::get_building_tab_by_requirement(disabled, *town.scene), std::runtime_error);
    // Types without a place throw in both lookups, unlike a known type with an unknown name, which
    // gives an empty string.
    for (std::int32_t type : {8, 9, -1}) {
        EXPECT_THROW(sv::get_building_by_requirement(requirement_record(type, "x")), std::runtime_error)
            << type;
        EXPECT_THROW(sv::get_building_tab_by_requirement(requirement_record(type, "x"), *town.scene),
                     std::runtime_error)
            << type;
    }
}

TEST_F(RequirementsHelperTest, TheHelpTargetFollowsItsOperations)
{
    sv::RequirementsHelperSceneObject& helper = *town.scene->requirements_helper;
    // Asks the helper afresh at each call, in the order name, building, group, sub group, screen.
    // The expected lists below use that order.
    auto everything = [&] {
        return std::vector<std::string>{helper.requirement_name(), helper.target_building(),
                                        helper.target_group(), helper.target_sub_group(),
                                        helper.target_screen()};
    };
    EXPECT_EQ(everything(), (std::vector<std::string>{"", "", "", "", ""}));

    helper.set_requirement_target(requirement_record(sv::requirement_job_expert, "smith"));
    // The name stays empty although the record says smith, since for a job the target is just the
    // building.
    EXPECT_EQ(everything(), (std::vector<std::string>{"", "cityhall", "", "", ""}));
    helper.set_requirement_target(requirement_record(sv::requirement_enough_skill, "charm"));
    // A skill is turned into a course to take: charm leads to songs, the cheapest unfinished one,
    // along with its group and screen.
    EXPECT_EQ(everything(),
              (std::vector<std::string>{"songs", "cathedral", "academy", "", "skill_courses1"}));
    helper.set_requirement_target(requirement_record(sv::requirement_skill_course_learned, "art", "castle"));
    // A course requirement is used as given, with no search for another course, and castle serves
    // as both the building and the group.
    EXPECT_EQ(everything(), (std::vector<std::string>{"art", "castle", "castle", "", "skill_courses"}));

    // A building given: the item when there is one, whatever the requirement.
    helper.set_target("tailor", "hats", "summer", "caps", "");
    // The arguments come as building, screen, group, sub group and item, which is not the order of
    // this list.
    EXPECT_EQ(everything(), (std::vector<std::string>{"", "tailor", "summer", "caps", "hats"}));
    helper.set_target("tailor", "hats", "summer", "beret");
    // The form with four arguments takes the item last and leaves the sub group alone, so caps
    // remains from the call before.
    EXPECT_EQ(everything(), (std::vector<std::string>{"beret", "tailor", "summer", "caps", "hats"}));

    helper.clear_target();
    EXPECT_EQ(everything(), (std::vector<std::string>{"", "", "", "", ""}));

    helper.set_requirement_target(requirement_record(sv::requirement_building_disabled, "mill"));
    EXPECT_EQ(helper.target_building(), "mill");
    // Setting a target accepts any type, even the unknown 11 below. The throw comes when the name
    // is asked for, so callers must expect it there.
    EXPECT_THROW(helper.requirement_name(), std::runtime_error);
    helper.set_requirement_target(requirement_record(11, "x"));
    EXPECT_THROW(helper.requirement_name(), std::runtime_error);
}

TEST(RequirementsHelperSceneObject, SavesAnEmptyBlockAndRejectsANewerOne)
{
    sv::RequirementsHelperSceneObject helper;
    // A target is set first to show that it is not saved: the helper that reads the block has no
    // active target.
    helper.set_target("a", "b", "c", "d");
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { helper.write(out); });
    sv::RequirementsHelperSceneObject back;
    {
        logic_test::LoadStream load(bytes);
        back.read(load.in);
        EXPECT_TRUE(load.in.good());
        EXPECT_FALSE(back.target().active);
    }
    // The block is written by hand: its first number is the version, and 1 is above the 0 that the
    // reader supports.
    const std::string newer = logic_test::saved([](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t{1});
        out.write_raw32(std::int32_t{0});
    });
    logic_test::LoadStream load(newer);
    try {
        back.read(load.in);
        ADD_FAILURE() << "a version 1 block was read";
    } catch (const orvel::io::IOVersionException& e) {
        EXPECT_STREQ(e.what(), "Attempt to load a newer version (1) of io-block IO. "
                               "The maximum supported loadable version: 0");
    }
}

} // namespace

} // namespace sun_vale_test
