// The trophy tooltip: growing and fading in, shrinking and fading out, its
// place above the pointer inside the window, and its picture (medal or
// place text, one check mark per task line).

#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "kiln/fonts/TextMarkup.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "tests/sun_vale/characters/CharacterFixtures.h"
#include "sun_vale/info/TrophyTooltip.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <map>

namespace sun_vale_test {

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// Pictures by name, recording every name asked for.
class TrophyTipImages : public orvel::kiln::ImageLoader
{
public:
    // Two parts are tested: the renderable, whose scale and alpha move with update() and whose
    // place follows from its anchor, and create_tooltip_info, which composes the picture from a
    // trophy and a design. For the second this loader stands in for the real pictures. A name is
    // recorded before the lookup, so requests for unknown pictures, which get a null result, are
    // seen as well.
    boost::shared_ptr<Kiln::Image> load(const std::string& name) override
    {
        asked.push_back(name);
        const auto found = pictures.find(name);
        return found == pictures.end() ? boost::shared_ptr<Kiln::Image>() : found->second;
    }
    std::map<std::string, boost::shared_ptr<Kiln::Image>> pictures;
    std::vector<std::string> asked;
};

TEST(TrophyTooltip, GrowsInAFifthOfASecondAndShrinksAwayInAnother)
{
    // At a speed of 5 per second both values go from 0 to 1 in 0.2 s, so a step of 0.1 s stops
    // halfway.
    sv::TrophyTooltipRenderable tip(character_test::solid_picture(4, 4, 0xffffffffu), "set_1", 5, 5, 5, 5);
    EXPECT_EQ(tip.state(), sv::TrophyTooltipRenderable::showing);
    EXPECT_EQ(tip.scale(), 0.0f);
    tip.update(0.1f);
    EXPECT_FLOAT_EQ(tip.scale(), 0.5f);
    EXPECT_FLOAT_EQ(tip.alpha(), 0.5f);
    tip.update(0.1f);
    EXPECT_EQ(tip.state(), sv::TrophyTooltipRenderable::shown);
    EXPECT_EQ(tip.scale(), 1.0f);
    // A long update while shown must not carry the values past 1, or the later shrinking would
    // start from too high.
    tip.update(5.0f);
    EXPECT_EQ(tip.alpha(), 1.0f) << "kept at 1 while shown";
    tip.set_state(sv::TrophyTooltipRenderable::hiding);
    tip.update(0.1f);
    EXPECT_FLOAT_EQ(tip.scale(), 0.5f);
    EXPECT_FALSE(tip.is_dead());
    tip.update(0.1f);
    EXPECT_EQ(tip.state(), sv::TrophyTooltipRenderable::finished);
    EXPECT_EQ(tip.scale(), 0.0f);
    EXPECT_TRUE(tip.is_dead());
}

TEST(TrophyTooltip, AHideCanStartWhileStillGrowingAndTheSpeedsAreItsOwn)
{
    // The four speeds are those of growing, fading in, shrinking and fading out, in that order;
    // all differ so that a mix-up would show.
    sv::TrophyTooltipRenderable tip(character_test::solid_picture(4, 4, 0xffffffffu), "set_1", 2, 4, 10, 1);
    tip.update(0.1f);
    EXPECT_FLOAT_EQ(tip.scale(), 0.2f);
    EXPECT_FLOAT_EQ(tip.alpha(), 0.4f);
    tip.set_state(sv::TrophyTooltipRenderable::hiding);
    tip.update(0.1f);
    // 0.2 - 10 * 0.1 would be negative, so the scale stops at 0, while alpha only falls from 0.4
    // to 0.3.
    EXPECT_EQ(tip.scale(), 0.0f);
    EXPECT_FLOAT_EQ(tip.alpha(), 0.3f);
    EXPECT_FALSE(tip.is_dead()) << "it dies only once both are 0";
    // One second at a fade-out speed of 1 is more than the remaining 0.3 needs.
    tip.update(1.0f);
    EXPECT_TRUE(tip.is_dead());
}

TEST(TrophyTooltip, StandsCentredAboveThePointerInsideTheWindow)
{
    struct Case
    {
        const char* what;
        orvel::math::Point2<int> anchor;
        orvel::math::Dimensions2<int> picture;
        orvel::math::Point2<int> corner;
    };
    const orvel::math::Dimensions2<int> window(640, 480);
    // The picture is centred on the anchor and ends at it: (300 - 50, 200 - 50) is (250, 150). At
    // the right edge 585 is pulled back to 640 - 100 = 540. For a picture larger than the window
    // the right and bottom limits win over 0, so it starts at 640 - 700 = -60 and 480 - 500 = -20.
    const Case cases[] = {
        {"middle", {300, 200}, {100, 50}, {250, 150}},
        {"top-left corner", {0, 0}, {100, 50}, {0, 0}},
        {"right edge", {635, 200}, {100, 50}, {540, 150}},
        {"bottom edge is never passed", {300, 479}, {100, 50}, {250, 429}},
        {"larger than the window", {10, 10}, {700, 500}, {-60, -20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sv::TrophyTooltipRenderable::grown_corner(c.anchor, c.picture, window), c.corner) << c.what;
}

TEST(TrophyTooltip, IsDrawnGrownAtItsPlaceAndFromThePointerWhileGrowing)
{
    LevelFolder level("trophy_tip_draw");
    const int w = Kiln::KilnAppBase::Get()->GetWindowWidth();
    const int h = Kiln::KilnAppBase::Get()->GetWindowHeight();
    sv::TrophyTooltipRenderable tip(character_test::solid_picture(20, 10, 0xffff0000u), "set_1", 5, 5, 5, 5);
    // An anchor in the last column and only 5 rows down makes both limits apply: the 20 by 10
    // picture ends up in columns w - 20 to w - 1 and rows 0 to 9.
    tip.set_anchor({w - 1, 5});
    // One second is well past the 0.2 s of growing, so the tooltip is drawn at full size.
    tip.update(1.0f);
    auto target = character_test::solid_picture(w, h, 0);
    {
        Kiln::Graphics graphics(target.get());
        tip.draw(&graphics);
    }
    const std::uint32_t* bits = target->GetBits();
    // Opaque and red within the drawing's rounding.
    EXPECT_EQ(bits[0 * w + (w - 20)] & 0xfff00000u, 0xfff00000u)
        << "the right side touches the window's edge";
    EXPECT_EQ(bits[9 * w + (w - 1)] & 0xfff00000u, 0xfff00000u);
    // One column to the left of the picture and one row below it must still be clear.
    EXPECT_EQ(bits[0 * w + (w - 21)] >> 24, 0u);
    EXPECT_EQ(bits[10 * w + (w - 1)] >> 24, 0u);
}

// The layout of a tooltip at "root/tt": medal and place at the top, lines
// below; a check picture named by the design.
const char* const trophy_tip_design = R"(<root>
  <tt description_offset_y="6">
    <title position="0; 0"/>
    <medal position="0; 0"/>
    <place position="0; 0"/>
    <description position="0; 40"/>
    <check position="30; 40" image="check"/>
  </tt>
  <common><tooltips><trophy_room/></tooltips></common>
</root>)";

TEST(TrophyTooltip, ThePictureShowsTheMedalOrThePlaceAndACheckPerLine)
{
    LevelFolder level("trophy_tip_info");
    ScreensDesign design(trophy_tip_design, R"(<root><task_names set_1="First"/>
        <trophy_room><places tooltip_info_text="Place %place%"/></trophy_room></root>)");
    // Places count from 0, so place 0 belongs to medal_1; from place 3 on the case expects the
    // text.
    struct Case
    {
        std::int32_t place;
        const char* medal; // "" when the place text stands instead
    };
    for (const Case c :
         {Case{0, "gui/windows/trophies/medals/medal_1"}, Case{1, "gui/windows/trophies/medals/medal_2"},
          Case{2, "gui/windows/trophies/medals/medal_3"}, Case{3, ""}}) {
        // A new loader for each case keeps the recorded names of one case out of the counts of the
        // next.
        auto images = boost::make_shared<TrophyTipImages>();
        images->pictures["check"] = character_test::solid_picture(8, 8, 0xff00ff00u);
        // The test is for an empty name, not a null pointer; without a medal no picture is
        // registered.
        if (*c.medal)
            images->pictures[c.medal] = character_test::solid_picture(24, 32, 0xffffcc00u);
        sv::Trophies::Trophy trophy;
        trophy.task_set = "set_1";
        trophy.place = c.place;
        trophy.task_texts = {L"Sleep", L"Eat"};
        const auto picture = sv::create_tooltip_info(trophy, images, {}, "root/tt");
        ASSERT_TRUE(picture) << c.place;
        const bool asked_medal =
            std::find(images->asked.begin(), images->asked.end(), c.medal) != images->asked.end();
        EXPECT_EQ(asked_medal, *c.medal != 0) << c.place;
        // The check picture is loaded once for each of the two task texts.
        EXPECT_EQ(std::count(images->asked.begin(), images->asked.end(), "check"), 2) << c.place;
        // Two lines of no height: the checks at 40 + 3 and 40 + 6 + 3.
        EXPECT_EQ(picture->GetHeight(), 40 + 9 + 8) << c.place;
        // The check starts at x 30 and is 8 wide, which gives 38. The 24 by 32 medal fits within
        // that, so the size is the same with or without it.
        EXPECT_EQ(picture->GetWidth(), 38) << c.place;
    }
}

TEST(TrophyTooltip, WithoutLinesOnlyTheTitleAndMedalAreDrawn)
{
    LevelFolder level("trophy_tip_bare");
    ScreensDesign design(trophy_tip_design, "<root/>");
    auto images = boost::make_shared<TrophyTipImages>();
    images->pictures["check"] = character_test::solid_picture(8, 8, 0xff00ff00u);
    images->pictures["gui/windows/trophies/medals/medal_1"] = character_test::solid_picture(24, 32, 0xffffcc00u);
    sv::Trophies::Trophy trophy;
    trophy.task_set = "set_1";
    trophy.place = 0;
    const auto picture = sv::create_tooltip_info(trophy, images, {}, "root/tt");
    ASSERT_TRUE(picture);
    // With no task texts the picture shrinks to the 24 by 32 medal at (0, 0); the places designed
    // for description and check add no room.
    EXPECT_EQ(picture->GetWidth(), 24);
    EXPECT_EQ(picture->GetHeight(), 32);
    // The check picture is available here, so a count of 0 shows that it was never asked for.
    EXPECT_EQ(std::count(images->asked.begin(), images->asked.end(), "check"), 0);
}

} // namespace

} // namespace sun_vale_test
