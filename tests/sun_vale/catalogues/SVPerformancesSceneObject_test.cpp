// The first layer's performances catalogue: records and presets, the day's
// programme (at most three per sub group, by weight, with the runtime's
// rand), viewing counts, "new_day", the shared look-ups and the saved block.

#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "sun_vale/catalogues/PerformanceViewedAction.h"
#include "sun_vale/catalogues/SVPerformancesSceneObject.h"
#include "win/debug.h"

#include <set>
#include <stdexcept>
#include <gtest/gtest.h>

namespace {

using namespace catalogue_test;
using sun_vale::SVPerformancesSceneObject;

// Draws daily programmes and counts viewings in a town with four groups, each built for one kind
// of case: full records, more items than the limit, tiny weights and zero weights. A programme is
// drawn when first asked for and then kept, so the order of calls matters: seed, ask, then ask
// again. Viewings and the change of day arrive as actions through the session's dispatcher, as
// they would in play. Both the viewing counts and the drawn lists belong to the day, are emptied
// together by new_day, and make up the saved state.
const char* const performances_town_xml = R"(<root><scenes>
    <town>
        <performances performances="circus; theatre; tiny; zero">
            <circus performances="clowns; lions">
                <clowns sub_group="a" probability="1" price="7" time="2" morale="3" magic_units="1" needs_k="0.5"
                        learn_spell_views_count="2" spell_group="fun" spell_name="laugh" skill_views_count="4"
                        skill_name="charm" skill_value="2"/>
                <lions sub_group="a"/>
            </circus>
            <theatre performances="p1; p2; p3; p4; p5; q1; q2">
                <p1 sub_group="b"/><p2 sub_group="b"/><p3 sub_group="b"/><p4 sub_group="b"/><p5 sub_group="b"/>
                <q1 sub_group="a"/><q2 sub_group="a"/>
            </theatre>
            <tiny performances="t1; t2">
                <t1 probability="0.004"/><t2 probability="0.004"/>
            </tiny>
            <zero performances="z1; z2"><z1 probability="0"/><z2 probability="0"/></zero>
        </performances>
    </town>
</scenes></root>)";

class PerformancesTest : public ::testing::Test
{
protected:
    // The action goes through the session's dispatcher and not straight to the catalogue, so these
    // tests also depend on the catalogue listening there.
    void new_day() { town.session->dispatcher().dispatch(logic::BaseAction(logic::ActionId("new_day"))); }
    void viewed(const std::string& group, const std::string& name)
    {
        town.session->dispatcher().dispatch(
            sun_vale::PerformanceViewedAction(group, name));
    }

    // The catalogue is added through the town, so the town must be declared first.
    Town town{performances_town_xml};
    boost::shared_ptr<SVPerformancesSceneObject> performances = town.add<SVPerformancesSceneObject>();
};

TEST_F(PerformancesTest, RecordsPresetsAndLookUps)
{
    const auto* clowns = performances->find_item("circus", "clowns");
    ASSERT_TRUE(clowns);
    EXPECT_EQ(clowns->sub_group, "a");
    EXPECT_FLOAT_EQ(clowns->price, 7.0f);
    EXPECT_FLOAT_EQ(clowns->time, 2.0f);
    EXPECT_FLOAT_EQ(clowns->morale, 3.0f);
    EXPECT_FLOAT_EQ(clowns->magic_units, 1.0f);
    EXPECT_FLOAT_EQ(clowns->needs_k, 0.5f);
    EXPECT_EQ(clowns->learn_spell_views_count, 2u);
    EXPECT_EQ(clowns->spell_group, "fun");
    EXPECT_EQ(clowns->spell_name, "laugh");
    EXPECT_EQ(clowns->skill_views_count, 4u);
    EXPECT_EQ(clowns->skill_name, "charm");
    EXPECT_EQ(clowns->skill_value, 2u);
    // Only sub_group is set for lions, so the values below are presets.
    const auto* lions = performances->find_item("circus", "lions");
    ASSERT_TRUE(lions);
    EXPECT_FLOAT_EQ(lions->probability, 1.0f);
    EXPECT_FLOAT_EQ(lions->price, 100.0f);
    EXPECT_FLOAT_EQ(lions->time, 5.0f);
    EXPECT_FLOAT_EQ(lions->morale, 5.0f);
    EXPECT_FLOAT_EQ(lions->magic_units, 0.0f);
    EXPECT_FLOAT_EQ(lions->needs_k, 0.25f);
    EXPECT_EQ(lions->learn_spell_views_count, 5u);
    EXPECT_EQ(lions->skill_views_count, 3u);
    EXPECT_EQ(lions->skill_value, 1u);
    EXPECT_TRUE(lions->skill_name.empty() && lions->spell_group.empty());

    EXPECT_EQ(performances->group_count(), 4u);
    EXPECT_EQ(performances->group_name(1), "theatre");
    EXPECT_THROW(performances->group_name(4), std::out_of_range);
    EXPECT_EQ(performances->group_item_count("theatre"), 7u);
    EXPECT_EQ(performances->item_at("circus", 1), lions);
    EXPECT_THROW(performances->item_at("circus", 2), std::out_of_range);
    // A missing group or name gives a null pointer; only an index outside a known group throws.
    EXPECT_EQ(performances->item_at("nothing", 0), nullptr);
    EXPECT_EQ(performances->find_item("circus", "ghost"), nullptr);
}

TEST_F(PerformancesTest, TheProgrammeTakesAtMostThreePerSubGroupUntilTheNextDay)
{
    // The seed fixes the draw for a given order of calls. The checks still avoid naming which of
    // p1 to p5 come up, because that hangs on the random sequence; the size is certain, two from a
    // and three of the five in b.
    platform::srand(5);
    const std::vector<std::string> programme = performances->todays_performances("theatre");
    ASSERT_EQ(programme.size(), 5u);
    // Sub group a (two performances) first, whole, then three of b.
    EXPECT_EQ(std::set<std::string>(programme.begin(), programme.begin() + 2),
              (std::set<std::string>{"q1", "q2"}));
    // Three names left in a set show that no performance was drawn twice.
    const std::set<std::string> from_b(programme.begin() + 2, programme.end());
    EXPECT_EQ(from_b.size(), 3u);
    for (const std::string& name : from_b)
        EXPECT_EQ(name[0], 'p') << name;
    // The second call returns the stored list in the same order instead of drawing again.
    EXPECT_EQ(performances->todays_performances("theatre"), programme);

    // The new day only drops the lists; the next request draws the fresh programme.
    new_day();
    EXPECT_TRUE(performances->todays_lists().empty());
    // Drawn again with another sequence: still five.
    platform::srand(99);
    EXPECT_EQ(performances->todays_performances("theatre").size(), 5u);
}

TEST_F(PerformancesTest, TinyWeightsAreBothTakenAndZeroWeightsNever)
{
    // Neither t1 nor t2 names a sub group, so they share one. Two are within the limit of three,
    // and both are taken however small their weight of 0.004.
    EXPECT_EQ(performances->todays_performances("tiny"), (std::vector<std::string>{"t1", "t2"}));
    EXPECT_TRUE(performances->todays_performances("zero").empty());
    // The repeated call meets whatever the first one left behind, and a programme that came out
    // empty must stay empty.
    EXPECT_TRUE(performances->todays_performances("zero").empty());
    EXPECT_TRUE(performances->todays_performances("nothing").empty());
}

TEST_F(PerformancesTest, ViewingsAreCountedUntilTheNextDay)
{
    // Viewings are counted by group and name without asking for a record, so even an unlisted pair
    // gets a count. A performance not yet seen reads as 0.
    viewed("circus", "clowns");
    viewed("circus", "clowns");
    viewed("elsewhere", "ghost");
    EXPECT_EQ(performances->view_count("circus", "clowns"), 2u);
    EXPECT_EQ(performances->view_count("elsewhere", "ghost"), 1u);
    EXPECT_EQ(performances->view_count("circus", "lions"), 0u);
    new_day();
    EXPECT_EQ(performances->view_count("circus", "clowns"), 0u);
}

TEST_F(PerformancesTest, TheDayRoundTripsAndSurvivesDeactivation)
{
    viewed("circus", "clowns");
    // The programme has to be drawn while the catalogue is still in the scene, since removal
    // leaves it with no groups to draw from. The viewing count and the stored list stay and are
    // saved afterwards.
    const std::vector<std::string> programme = performances->todays_performances("circus");
    town.scene->remove_object(performances.get());
    EXPECT_EQ(performances->group_count(), 0u);
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { performances->write(out); });
    SVPerformancesSceneObject back;
    EXPECT_EQ(load_into(back, bytes), "");
    EXPECT_EQ(back.view_count("circus", "clowns"), 1u);
    EXPECT_EQ(back.todays_lists().at("circus"), programme);

    // The shortest block that loads has the version, a second zero, and then a count of zero for
    // each of the two maps.
    SVPerformancesSceneObject empty;
    EXPECT_EQ(load_into(empty, logic_test::saved([](orvel::io::OStream& out) {
                            out.write_raw32(std::int32_t{0});
                            out.write_raw32(std::int32_t{0});
                            out.write_raw32(std::int32_t{0});
                            out.write_raw32(std::int32_t{0});
                        })),
              "");
    EXPECT_TRUE(empty.views_today().empty() && empty.todays_lists().empty());
    // Version 0 is the newest this catalogue reads, so a header with 1 is already refused.
    EXPECT_EQ(load_into(empty, header_only(1)), newer_text(1, 0));
}

} // namespace
