// The skills panel of the hero statistics: values and bar ratios, the hit
// test in name order, and the description tooltip that follows the cursor.
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/text/StaticText.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/hud/SpotsPanelImageProgressSpot.h"
#include "sun_vale/info/StatsControl.h"
#include "tests/sun_vale/characters/CharacterFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using orvel::math::Point2;

// Skill positions are relative to the panel's origin at (100, 50). Charm and wit are placed to
// overlap once they have 20 x 20 icons, and only strength has a progress node of its own. The
// inverse node is also drawn directly by the last test.
const char* const stats_panel_design = R"(<root><gui><stats position="100; 50" dimensions="400; 300">
    <inverse image="bar" inverse_oriented="true"/>
    <skills>
        <charm position="0; 0"/><wit position="10; 5"/><agility position="0; 100"/>
        <strength position="0; 200"><progress image="bar"/></strength>
    </skills>
</stats></gui></root>)";

// Descriptions exist just for charm and wit, the two skills the tooltip test hovers over.
const char* const stats_panel_texts = R"(<root><common skill_values="%value% of %max_value%"/>
    <skill_desc charm="Charm opens doors" wit="Wit wins arguments"/></root>)";

struct StatsPanelTown
{
    // The icon size sets each skill's hit box, and the bar's width of 100 lets a ratio be read as
    // a number of columns. Changing either picture changes the expected points and counts below.
    StatsPanelTown()
        : town("", "", "", [] {
              for (const char* skill : {"charm", "wit", "agility", "strength"})
                  sun_vale_test::LevelFolder::picture("main", std::string("gui/windows/stats/icons/") + skill,
                                                      sun_vale_test::solid(20, 20));
              sun_vale_test::LevelFolder::picture("main", "bar", sun_vale_test::solid(100, 4));
          })
    {
        sv::HeroSceneObject& hero = *town.hero;
        // The hero's own order is not the panel's.
        hero.set_skill_max("wit", 10);
        hero.set_skill_value("wit", -2.5f);
        hero.set_skill_max("charm", 10);
        hero.set_skill_value("charm", 7.5f);
        hero.set_skill_max("strength", 10);
        hero.set_skill_value("strength", 10);
        // Written straight into the record instead of through set_skill_value, so the panel meets
        // 15 of 10 whatever the setter would do with it.
        hero.skills.values["strength"].value = 15; // above its maximum
        hero.set_skill_max("agility", 0);
        hero.skills.values["agility"].value = 3; // a value over no maximum
    }
    // The panel is given the scene by reference, so it must not outlive the fixture. Tests declare
    // the fixture first, which destroys the panel before the town.
    boost::shared_ptr<sv::StatsControl> make()
    {
        auto panel = boost::make_shared<sv::StatsControl>(*town.scene, "root/gui/stats", "common_property_manager_id");
        return panel;
    }

    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design{stats_panel_design, stats_panel_texts};
};

TEST(StatsControl, ShowsEachSkillsRoundedValuesAndAClampedRatioInNameOrder)
{
    StatsPanelTown fixture;
    const auto panel = fixture.make();
    EXPECT_EQ(panel->position(), (Point2<int>(100, 50)));
    const std::vector<sv::StatsControl::SkillShown> shown = panel->skills();
    // Stops the test on a wrong count, because the loop below indexes four entries.
    ASSERT_EQ(shown.size(), 4u);
    struct Case
    {
        const char* name;
        const wchar_t* values;
        float ratio;
    };
    // The ratio comes from the unrounded value: charm's 7.5 of 10 is written as 8 but fills 0.75
    // of the bar, not 0.8. Text is not clamped, so 15 of 10 and -3 of 10 stay readable while their
    // bars stop at 1 and 0.
    const Case cases[] = {
        {"agility", L"3 of 0", 0.0f},    // no maximum: an empty bar
        {"charm", L"8 of 10", 0.75f},    // 7.5 rounds away from zero
        {"strength", L"15 of 10", 1.0f}, // above its maximum: a full bar, no more
        {"wit", L"-3 of 10", 0.0f},      // -2.5 rounds away from zero
    };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(shown[i].name, cases[i].name);
        EXPECT_EQ(shown[i].values, cases[i].values);
        EXPECT_FLOAT_EQ(shown[i].ratio, cases[i].ratio);
    }
    // The position is relative to the panel; on the screen the same icon starts at (110, 55).
    EXPECT_EQ(shown[3].position, (Point2<int>(10, 5)));
}

TEST(StatsControl, AHeroWithoutSkillsGivesAnEmptyPanel)
{
    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design{stats_panel_design, stats_panel_texts};
    // Removes whatever skills the hero has while the design still lists four, so the panel's rows
    // must come from the hero and not from the layout.
    town.hero->skills = {};
    sv::StatsControl panel(*town.scene, "root/gui/stats", "common_property_manager_id");
    EXPECT_TRUE(panel.skills().empty());
    // This point would hit charm if the hero had it.
    EXPECT_EQ(panel.skill_at({110, 60}), "");
}

TEST(StatsControl, HitsTheFirstSkillInNameOrderWhoseBoxHoldsThePoint)
{
    StatsPanelTown fixture;
    const auto panel = fixture.make();
    // Every panel's box is its 20 x 20 icon at its position; the panel's
    // origin is (100, 50). charm (0, 0) and wit (10, 5) overlap.
    struct Case
    {
        Point2<int> at;
        const char* skill;
    };
    // Boxes include their first pixel and exclude the one past their last. Less the origin, (119,
    // 69) is (19, 19), charm's last pixel; (129, 74) is (29, 24), wit's last; (130, 60) is (30,
    // 10), one column too far. (99, 50) falls one column left of the panel.
    const Case cases[] = {
        {{100, 50}, "charm"},   {{119, 69}, "charm"},    {{115, 60}, "charm"}, // overlap: charm before wit
        {{125, 60}, "wit"},     {{129, 74}, "wit"},      {{130, 60}, ""},      // right of wit's box
        {{100, 150}, "agility"}, {{105, 255}, "strength"}, {{99, 50}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        EXPECT_EQ(panel->skill_at(c.at), c.skill);
    }
}

TEST(StatsControl, TheTooltipIsMadeOncePerHoveredSkillAndFollowsTheCursor)
{
    StatsPanelTown fixture;
    const auto panel = fixture.make();
    orvel::kiln::Input input;
    // Each move builds a new event after setting the cursor, so no handled mark carries over from
    // the move before.
    const auto move_to = [&](int x, int y) {
        input.set_cursor_position(x, y);
        orvel::kiln::PositionEvent event(input, {0, 0});
        EXPECT_TRUE(bool(panel->accepts(event)));
        EXPECT_FALSE(bool(panel->handle(event))) << "the panel never consumes input";
    };

    move_to(105, 55);
    ASSERT_TRUE(panel->skill_tooltip());
    EXPECT_EQ(panel->hovered_skill(), "charm");
    // This copy keeps the first tooltip alive, so the later check for a different one cannot be
    // fooled by a reused address.
    const auto first = panel->skill_tooltip();
    auto* tooltip = dynamic_cast<orvel::kiln::Tooltip*>(first.get());
    ASSERT_NE(tooltip, nullptr);
    auto* text = dynamic_cast<orvel::kiln::StaticText*>(tooltip->content());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), L"Charm opens doors");
    ASSERT_EQ(fixture.town.attached.size(), 1u);
    EXPECT_EQ(fixture.town.attached.back(), first.get());
    // The start position is recorded rather than spelled out; the next move adds (5, 5) to the
    // cursor and the tooltip must shift by the same amount.
    const Point2<int> placed = first->position();

    move_to(110, 60);
    EXPECT_EQ(panel->skill_tooltip(), first) << "the same skill keeps its tooltip";
    EXPECT_EQ(first->position(), (Point2<int>(placed.x + 5, placed.y + 5)));
    // The tooltip is still the same one, yet the count rises to two: it is attached again on the
    // move, not just when it is made.
    EXPECT_EQ(fixture.town.attached.size(), 2u);

    // Relative to the panel this is (25, 10), past charm's last column of 19 but within wit's 10
    // to 29.
    move_to(125, 60);
    ASSERT_TRUE(panel->skill_tooltip());
    EXPECT_NE(panel->skill_tooltip(), first) << "another skill makes a new one";
    EXPECT_EQ(panel->hovered_skill(), "wit");

    move_to(300, 60); // inside the panel, over no skill
    EXPECT_FALSE(panel->skill_tooltip());
    EXPECT_EQ(panel->hovered_skill(), "");

    // Hovers over charm again first, since leaving the panel proves nothing unless a tooltip is
    // there to be dropped.
    move_to(105, 55);
    EXPECT_TRUE(panel->skill_tooltip());
    move_to(50, 20); // outside the panel
    EXPECT_FALSE(panel->skill_tooltip());

    move_to(105, 55);
    // The cursor stays over charm, so the handled mark is the sole reason for the tooltip to go.
    input.set_cursor_position(105, 55);
    orvel::kiln::PositionEvent taken(input, {0, 0});
    taken.set_handled(1);
    EXPECT_FALSE(bool(panel->handle(taken)));
    EXPECT_FALSE(panel->skill_tooltip()) << "another control took the event";
    EXPECT_EQ(panel->hovered_skill(), "");

    // Presses and keys pass untouched.
    EXPECT_FALSE(bool(panel->handle(orvel::kiln::SelectPressEvent(input))));
    EXPECT_FALSE(bool(panel->handle(orvel::kiln::KeyPressEvent(input, 27))));
}

TEST(StatsControl, ABarAboveItsMaximumDrawsNoMoreThanItsPicture)
{
    StatsPanelTown fixture;
    const auto panel = fixture.make();
    // strength's bar: the 100 x 4 picture at (0, 200) of the panel.
    auto canvas = character_test::solid_picture(400, 300, 0);
    {
        // The inner block ends the Graphics object before the canvas is read.
        Kiln::Graphics graphics(canvas.get());
        panel->on_draw(&graphics);
    }
    int drawn = 0;
    // Row 201 is the second of the bar's four rows. An unclamped ratio of 1.5 would ask for 150
    // columns. Strength's own icon covers columns 0 to 19 of this row, inside the bar, so it adds
    // nothing to the count.
    for (int x = 0; x < 400; ++x)
        if (character_test::pixel_at(canvas, x, 201) != 0)
            ++drawn;
    EXPECT_EQ(drawn, 100);
}

TEST(StatsControl, TheProgressSpotKeepsItsSourceWithinThePicture)
{
    StatsPanelTown fixture;
    const auto loader = sv::scene_image_loader(*fixture.town.scene);
    struct Case
    {
        float progress;
        int columns;
    };
    // NaN is listed separately because every ordered comparison with it is false, so a plain clamp
    // can let it through; it must draw nothing. A progress of 0.25 gives 25 of the 100 columns.
    for (const Case& c : {Case{1.5f, 100}, Case{-0.5f, 0}, Case{std::nanf(""), 0}, Case{0.25f, 25}}) {
        SCOPED_TRACE(c.progress);
        // Both orientations must draw the same number of columns and stay within the picture's
        // place, whichever end they fill from.
        for (const char* path : {"root/gui/stats/skills/strength/progress", "root/gui/stats/inverse"}) {
            sv::SpotsPanelImageProgressSpot spot(path, "common_property_manager_id", loader, c.progress);
            auto canvas = character_test::solid_picture(300, 10, 0);
            {
                Kiln::Graphics graphics(canvas.get());
                // Drawing at x = 100 on a canvas 300 wide leaves 100 empty columns on each side,
                // so an overrun in either direction is seen.
                spot.draw(&graphics, {100, 0});
            }
            int drawn = 0;
            for (int x = 0; x < 300; ++x)
                if (character_test::pixel_at(canvas, x, 1) != 0) {
                    ++drawn;
                    EXPECT_GE(x, 100);
                    EXPECT_LT(x, 200);
                }
            EXPECT_EQ(drawn, c.columns) << path;
        }
    }
}

} // namespace
