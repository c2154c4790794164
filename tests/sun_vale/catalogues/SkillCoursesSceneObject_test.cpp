// The skill-course catalogue: records with their improved skills, the
// enable action, learning and the count of learned courses, and its saved
// block.

#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include <gtest/gtest.h>

namespace {

using namespace catalogue_test;
using sun_vale::SkillCoursesSceneObject;

// Runs a catalogue of three courses, of which only math has an element of its own, through
// records, switching, learning and saving. Progress, enabled courses and selected courses are
// three separate maps keyed by group, and the tests often write them directly to set up a case.
// Whether a course is learned comes from comparing its progress with the record's learn_units, so
// it needs both the map and the xml. Each later version of the saved block adds one more map at
// its end.
const char* const courses_town_xml = R"(<root><scenes><town>
    <skill_courses groups="school" morale_bonus="2">
        <school skill_courses="math; art; music">
            <math price="50" time="3" learn_units="10" used_skill="charm" enabled="false" mana_bonus="1" morale_bonus="-1">
                <improved_skills skills="intellect; charm"><intellect value="4" max_value="2"/></improved_skills>
            </math>
        </school>
    </skill_courses>
</town></scenes></root>)";

class SkillCoursesTest : public ::testing::Test
{
protected:
    // The town is declared first because the catalogue is added through it.
    Town town{courses_town_xml};
    boost::shared_ptr<SkillCoursesSceneObject> courses = town.add<SkillCoursesSceneObject>();
};

TEST_F(SkillCoursesTest, RecordsParametersPresetsAndImprovedSkills)
{
    const auto math = courses->find_item("school", "math");
    ASSERT_TRUE(math);
    EXPECT_FLOAT_EQ(math->price, 50.0f);
    EXPECT_FLOAT_EQ(math->time, 3.0f);
    EXPECT_FLOAT_EQ(math->learn_units, 10.0f);
    EXPECT_EQ(math->used_skill, "charm");
    EXPECT_FALSE(math->enabled);
    EXPECT_FLOAT_EQ(math->mana_bonus, 1.0f);
    EXPECT_FLOAT_EQ(math->morale_bonus, -1.0f);
    ASSERT_EQ(math->improved_skills.size(), 2u);
    EXPECT_FLOAT_EQ(math->improved_skills["intellect"].value, 4.0f);
    EXPECT_FLOAT_EQ(math->improved_skills["intellect"].max_value, 2.0f);
    // Charm is named in the skills list but has no element, so it gets the presets: a value of 10
    // and a max_value of 0.
    EXPECT_FLOAT_EQ(math->improved_skills["charm"].value, 10.0f);
    EXPECT_FLOAT_EQ(math->improved_skills["charm"].max_value, 0.0f);
    // The improved skills stay bound.
    Town::edit("root/scenes/town/skill_courses/school/math/improved_skills/charm", "value", "6");
    // The record fetched before the edit shows the new value without another look-up.
    EXPECT_FLOAT_EQ(math->improved_skills["charm"].value, 6.0f);

    // Art is listed without an element, so these are the presets of a course.
    const auto art = courses->find_item("school", "art");
    ASSERT_TRUE(art);
    EXPECT_FLOAT_EQ(art->price, 100.0f);
    EXPECT_FLOAT_EQ(art->time, 5.0f);
    EXPECT_FLOAT_EQ(art->learn_units, 100.0f);
    EXPECT_EQ(art->used_skill, "intellect");
    EXPECT_TRUE(art->enabled);
    EXPECT_TRUE(art->improved_skills.empty());
    EXPECT_FLOAT_EQ(courses->slowdown_threshold, 0.5f);
    EXPECT_FLOAT_EQ(courses->disable_threshold, 0.2f);
    EXPECT_FLOAT_EQ(courses->slowdown_k, 0.8f);
    // This is the catalogue's own bonus, separate from the -1 that math carries under the same
    // name.
    EXPECT_FLOAT_EQ(courses->morale_bonus, 2.0f);
}

TEST_F(SkillCoursesTest, TheEnableActionSwitchesCoursesOnAndOff)
{
    const auto enable = [&](const std::string& course, const std::string& on) {
        town.send(
            action("enable_skill_course", {{"group_name", "school"}, {"name", course}, {"enable", on}}));
    };
    // Sending the action twice leaves one entry, because the names are kept in a set.
    enable("math", "true");
    enable("math", "true");
    EXPECT_EQ(courses->enabled_items, (sun_vale::StringSetMap{{"school", {"math"}}}));
    // Without the enable parameter the action does nothing, so art is not added. Switching off a
    // course that was not on changes nothing either.
    town.send(action("enable_skill_course", {{"group_name", "school"}, {"name", "art"}}));
    EXPECT_EQ(courses->enabled_items["school"].size(), 1u);
    enable("art", "false");
    EXPECT_EQ(courses->enabled_items["school"].size(), 1u);
    // When its last course goes, the group's entry goes too; the map ends empty and does not keep
    // school with an empty set.
    enable("math", "false");
    EXPECT_TRUE(courses->enabled_items.empty());
}

TEST_F(SkillCoursesTest, LearnedAtEqualityAndTheCountOfLearnedCourses)
{
    // Math needs 10 units: 9 falls short and exactly 10 is enough. A course without a record is
    // not learned.
    courses->learn_progress["school"]["math"] = 9.0f;
    EXPECT_FALSE(courses->is_learned("school", "math"));
    courses->learn_progress["school"]["math"] = 10.0f;
    EXPECT_TRUE(courses->is_learned("school", "math"));
    EXPECT_FALSE(courses->is_learned("school", "ghost"));

    const std::vector<std::string> three = {"math", "art", "music"};
    struct Case
    {
        std::vector<std::string> learned;
        unsigned needed;
        bool reached;
    };
    // A needed count of 0 means the whole list: math and art fail it while music is missing, and
    // all three pass. Any other number asks for that many, so math and art satisfy 2. Keep the
    // last case last, because its progress stays in the catalogue and the scene checks at the end
    // of this test expect math and art learned but not music.
    const std::vector<Case> cases = {
        {{"math"}, 1, true},
        {{"math"}, 0, false},
        {{"math", "art"}, 0, false},
        {{"math", "art", "music"}, 0, true},
        {{}, 1, false},
        {{"math", "art"}, 2, true},
    };
    for (const Case& c : cases) {
        courses->learn_progress.clear();
        // Progress of 100 is enough for each course: math needs 10, and the other two have the
        // preset of 100.
        for (const std::string& name : c.learned)
            courses->learn_progress["school"][name] = 100.0f;
        EXPECT_EQ(SkillCoursesSceneObject::learned_count_reached(*courses, "school", three, c.needed),
                  c.reached)
            << c.learned.size() << " " << c.needed;
    }
    // An empty list is not reached even with 0, where the rule of the whole list would otherwise
    // hold trivially.
    EXPECT_FALSE(SkillCoursesSceneObject::learned_count_reached(*courses, "school", {}, 0));
    EXPECT_FALSE(SkillCoursesSceneObject::learned_count_reached(*courses, "school", {}, 1));
    // The scene answers the condition language from the catalogue.
    EXPECT_EQ(town.scene->skill_course_learned("school", "math"), std::optional<bool>(true));
    EXPECT_EQ(town.scene->skill_course_learned("school", "art"), std::optional<bool>(true));
    EXPECT_EQ(town.scene->skill_course_learned("school", "music"), std::optional<bool>(false));
}

TEST_F(SkillCoursesTest, TheStateRoundTripsAndOlderBlocksReadAsFarAsTheyGo)
{
    courses->learn_progress = {{"school", {{"math", 3.0f}}}};
    courses->enabled_items = {{"school", {"art"}}};
    courses->selected_items = {{"school", "math"}};
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { courses->write(out); });
    SkillCoursesSceneObject back;
    EXPECT_EQ(load_into(back, bytes), "");
    EXPECT_EQ(back.learn_progress, courses->learn_progress);
    EXPECT_EQ(back.enabled_items, courses->enabled_items);
    EXPECT_EQ(back.selected_items, courses->selected_items);

    // Each pass writes a block as that version had it: progress alone for 0, enabled courses added
    // for 1, selected courses for 2.
    for (int version = 0; version <= 2; ++version) {
        const std::string old = logic_test::saved([&](orvel::io::OStream& out) {
            out.write_raw32(std::int32_t(version));
            out.write_raw32(std::int32_t{0});
            out.write_raw32(std::int32_t{0}); // no progress
            if (version >= 1) {
                out.write_raw32(std::int32_t{1});
                out.write_string("g");
                out.write_raw32(std::int32_t{1});
                out.write_string("c");
            }
            if (version >= 2) {
                out.write_raw32(std::int32_t{1});
                out.write_string("g");
                out.write_string("c");
            }
        });
        SkillCoursesSceneObject target;
        // The old entries show which maps the load replaces. Progress is in every version and is
        // emptied by its zero count, while a map the block does not reach keeps its entry. Version
        // 1, for instance, ends with g enabled but before still selected.
        target.learn_progress = {{"before", {}}};
        target.enabled_items = {{"before", {}}};
        target.selected_items = {{"before", "x"}};
        EXPECT_EQ(load_into(target, old), "") << version;
        EXPECT_TRUE(target.learn_progress.empty()) << version;
        EXPECT_EQ(target.enabled_items.count(version >= 1 ? "g" : "before"), 1u) << version;
        EXPECT_EQ(target.selected_items.count(version >= 2 ? "g" : "before"), 1u) << version;
    }
    SkillCoursesSceneObject newer;
    // Version 2 is the newest this catalogue reads, so 3 is refused with a text naming both
    // numbers.
    EXPECT_EQ(load_into(newer, header_only(3)), newer_text(3, 2));
}

} // namespace
