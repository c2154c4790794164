// The work tab on a town with a jobs catalogue: pay with the expert bonus
// and the slowdown, the day's roll-over, the refusals, expertise and the
// extra buttons, the texts for one to three shifts, and what a shift
// reports in which order.
#include "JobsTestSupport.h"

#include "ash_hollow/hero/BonusesSceneObject.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
using ash_hollow_test::WorkPlace;
using Log = std::vector<std::string>;

// One row of the pay table: the hero's state before the press, the number of shifts pressed for,
// and the pay and slowdown expected from it.
struct PayCase
{
    // Shifts already worked in the job; 3 make the hero an expert, 0 leaves the plain wage.
    unsigned experience;
    float morale;
    int shifts;
    // The whole press's pay, not one shift's: an expert's two shifts bring 2 x 15 = 30.
    float pay;
    bool slowdown;
};

TEST(DoWorkTabControl, PaysTheWageWithTheExpertBonusPerShiftAndLessAtLowMorale)
{
    // The clerk's wage is 10 and an expert gets 15. Morale 50 is already low enough to cut that to
    // 12, while 51 still brings the full 15, so the two rows pin the edge of the slowdown.
    const PayCase cases[] = {
        {3, 80, 1, 15, false}, {3, 80, 2, 30, false}, {3, 50, 1, 12, true}, {0, 80, 1, 10, false},
        {3, 51, 1, 15, false},
    };
    for (const PayCase& c : cases) {
        // A fresh town for each row, so that money starts at 100 again and money_earned holds this
        // press alone.
        WorkPlace at;
        // The count is written after the page was made, and the bonus still applies, so work goes
        // by the catalogue's count at the time of the press.
        at.jobs().experience_counts["clerk"] = c.experience;
        at.hero().params.morale = c.morale;
        at.page->work(c.shifts);
        EXPECT_EQ(at.hero().params.money, 100 + c.pay) << c.experience << " " << c.morale << " " << c.shifts;
        EXPECT_EQ(at.hero().params.money_earned, c.pay);
        const Log log = at.take_log();
        // The message is searched for anywhere in the log, since the order of the reports is the
        // next test's matter. It must be absent as well as present at the right times.
        const bool slow_message = std::find(log.begin(), log.end(), "message_path:root/common/@slowdown_jobs") != log.end();
        EXPECT_EQ(slow_message, c.slowdown) << c.morale;
        const std::string report = std::string("stat:do_work&is_slowdown=") + (c.slowdown ? "true" : "false");
        EXPECT_NE(std::find(log.begin(), log.end(), report), log.end()) << c.morale;
    }
}

TEST(DoWorkTabControl, AShiftReportsInOrderAndChangesTheHero)
{
    WorkPlace at;
    // The whole log is compared, so an added, dropped or swapped report fails here. The pay is
    // reported first, then the three costs, then the animation, and the statistics last.
    at.page->work(1);
    EXPECT_EQ(at.take_log(), (Log{"job_maked:10", "spend_stat_param_effect:time_units",
                                  "spend_stat_param_effect:morale", "spend_stat_param_effect:magic_units",
                                  "animation:work_jobs_count_1", "stat:do_work&is_slowdown=false"}));
    // One clerk shift costs 4 time units, 1.25 morale and 2 magic units, from a start of 50, 80
    // and 50.
    EXPECT_EQ(at.hero().params.time_units, 46);
    EXPECT_EQ(at.hero().params.morale, 78.75f);
    EXPECT_EQ(at.hero().params.magic_units, 48);
    EXPECT_EQ(at.jobs().experience("clerk"), 1u);
}

TEST(DoWorkTabControl, TooLittleTimeRollsTheShiftOverIntoTheNextDay)
{
    WorkPlace at;
    // The shift needs 4 units and 1 is left, so the day changes first and the missing 3 are taken
    // from the new day's 100, which leaves 97. The shift is still paid in full.
    at.hero().params.time_units = 1;
    at.page->work(1);
    const Log log = at.take_log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "new_day");
    EXPECT_EQ(at.hero().params.time_units, 97) << "the 3 missing units come from the new day";
    EXPECT_EQ(at.hero().params.money, 110);
}

TEST(DoWorkTabControl, ACostLongerThanAWholeDayStartsTheDayWithoutPayNorMessageNorNegativeTime)
{
    // The smith's shift needs more than the unit left and a whole new day together. The day still
    // rolls over, but the work is then dropped: no pay, no experience, no animation to wait for.
    WorkPlace at("smith");
    at.hero().params.time_units = 1;
    at.page->work(1);
    EXPECT_EQ(at.take_log(), Log{"new_day"});
    EXPECT_GE(at.hero().params.time_units, 0);
    EXPECT_EQ(at.hero().params.time_units, 100) << "the new day's units stay";
    EXPECT_EQ(at.hero().params.money, 100);
    EXPECT_EQ(at.jobs().experience("smith"), 0u);
    EXPECT_FALSE(at.page->busy());
}

TEST(DoWorkTabControl, MagicUnitsAreCheckedBeforeMoraleAndARefusalChangesNothing)
{
    {
        WorkPlace at("porter");
        // A porter's shift costs 3 morale, so 5 is enough for one and leaves 2. Two shifts would
        // need 6, and the press is refused as a whole instead of working the one that could be
        // paid for.
        at.hero().params.morale = 5;
        at.page->work(1);
        EXPECT_EQ(at.hero().params.morale, 2);
        // Drops the first shift's reports, so that the next log holds the refusal alone.
        at.take_log();
        at.hero().params.morale = 5;
        at.page->work(2);
        EXPECT_EQ(at.take_log(), (Log{"cant_job_low_morale", "message_path:root/common/@not_enough_morale"}));
        EXPECT_EQ(at.hero().params.morale, 5);
        // These 45 units are what the first shift left; the refused press took nothing more.
        EXPECT_EQ(at.hero().params.time_units, 45);
    }
    WorkPlace at;
    // Both are too low for the clerk's costs of 2 magic units and 1.25 morale, so the single
    // message shows which check comes first.
    at.hero().params.magic_units = 1;
    at.hero().params.morale = 1;
    at.page->work(1);
    EXPECT_EQ(at.take_log(), Log{"message_path:root/common/@not_enough_mana"});
    EXPECT_EQ(at.hero().params.money, 100);
}

TEST(DoWorkTabControl, TheMoraleBonusFactorScalesTheShiftsMoraleCost)
{
    WorkPlace at("porter");
    // The bonus doubles the porter's 3 morale to 6. Without it the same 5 morale pays for a shift,
    // as the test above shows.
    at.town.scene->bonuses_object()->activate_bonus("tired");
    at.hero().params.morale = 5;
    at.page->work(1);
    EXPECT_EQ(at.take_log(), (Log{"cant_job_low_morale", "message_path:root/common/@not_enough_morale"}))
        << "3 x 2 morale is more than 5";
}

TEST(DoWorkTabControl, ExpertiseShowsTheTwoShiftButtonAndEnoughExpertShiftsTheThreeShiftButton)
{
    WorkPlace at;
    // One short of an expert's 3, so the next press crosses the line.
    at.jobs().experience_counts["clerk"] = 2;
    at.page->on_opened();
    EXPECT_FALSE(at.page->work_button(2)->visible());
    EXPECT_FALSE(at.page->work_button(3)->visible());
    EXPECT_FLOAT_EQ(at.page->progress(), 2.0f / 3.0f);
    // The experience is raised before the expert check: this press brings it from 2 to 3, and its
    // own two shifts already count as expert work.
    at.page->work(2);
    EXPECT_EQ(at.jobs().experience("clerk"), 3u) << "one per press";
    EXPECT_EQ(at.jobs().expert_work("clerk"), 2u) << "n per press once an expert";
    EXPECT_TRUE(at.page->work_button(2)->visible());
    EXPECT_FALSE(at.page->work_button(3)->visible());
    EXPECT_EQ(at.page->progress(), 1.0f);
    // The third button needs more than 5 expert shifts. Set to exactly 5 it stays hidden, and the
    // single shift below makes it 6.
    at.jobs().expert_work_counts["clerk"] = 5;
    at.page->on_opened();
    EXPECT_FALSE(at.page->work_button(3)->visible()) << "5 is not more than 5";
    at.page->work(1);
    EXPECT_TRUE(at.page->work_button(3)->visible());
}

TEST(DoWorkTabControl, HoveringShowsTheValuesOfItsShiftsWithADecimalCommaAndLeavingShowsOne)
{
    WorkPlace at;
    EXPECT_EQ(at.page->text("job_name"), L"Clerk");
    EXPECT_EQ(at.page->text("wage_value"), L"$10");
    EXPECT_EQ(at.page->text("morale_value"), L"-1,25");
    // The previews are what the bars would hold after the work, not the costs: 80 - 2.5 = 77.5
    // morale and 50 - 4 = 46 magic units.
    at.page->hover(true, 2);
    EXPECT_EQ(at.page->text("wage_value"), L"$20");
    EXPECT_EQ(at.page->text("morale_value"), L"-2,5");
    EXPECT_EQ(at.page->text("mana_value"), L"-4");
    EXPECT_EQ(at.take_log(), (Log{"preview:morale=77.5", "preview:magic_units=46"}));
    at.page->hover(false, 2);
    EXPECT_EQ(at.page->text("wage_value"), L"$10");
    EXPECT_EQ(at.take_log(), (Log{"hide:morale", "hide:magic_units"}));
}

// A job that costs no magic shows it as nothing spent, not as a negative
// zero in front of the text's own sign.
TEST(DoWorkTabControl, AJobWithoutACostShowsAPlainZero)
{
    WorkPlace at("porter");
    EXPECT_EQ(at.page->text("mana_value"), L"-0");
    // Twice nothing must stay a plain zero too.
    at.page->hover(true, 2);
    EXPECT_EQ(at.page->text("mana_value"), L"-0");
}

TEST(DoWorkTabControl, TheTextsWaitForTheWorkAnimationToEnd)
{
    WorkPlace at;
    at.page->work(1);
    EXPECT_TRUE(at.page->busy());
    // Three shifts would read $30; the unchanged $10 proves that the hover was ignored.
    at.page->hover(true, 3);
    EXPECT_EQ(at.page->text("wage_value"), L"$10") << "not rewritten while busy";
    ASSERT_TRUE(at.host.finish);
    // Ends the animation by hand. The hover that came meanwhile is not caught up on, so the text
    // stays at one shift's wage.
    at.host.finish();
    EXPECT_FALSE(at.page->busy());
    EXPECT_EQ(at.page->text("wage_value"), L"$10");
}

TEST(DoWorkTabControl, TheButtonsPressWorkAndTheirHoverPreviews)
{
    WorkPlace at;
    at.jobs().experience_counts["clerk"] = 3;
    at.page->on_opened();
    // Activating the button is its hover: two expert shifts at 15 each, and back to one when it is
    // left.
    at.page->work_button(2)->on_activated();
    EXPECT_EQ(at.page->text("wage_value"), L"$30");
    at.page->work_button(2)->on_deactivated();
    EXPECT_EQ(at.page->text("wage_value"), L"$15");
    // The first pair of brackets fetches the callback and the second runs it, which works both
    // shifts and pays 30.
    at.page->work_button(2)->callback()();
    EXPECT_EQ(at.hero().params.money, 130);
}

// Green, blue or nothing at the point of the page's own drawing.
std::string drawn_at(ah::DoWorkTabControl& page, int x, int y)
{
    Kiln::MemoryImage image;
    image.Create(300, 300);
    Kiln::Graphics graphics(&image);
    page.on_draw(&graphics);
    const Kiln::Color pixel = image.GetPixel(x, y);
    if (pixel.GetAlpha() == 0)
        return "nothing";
    return pixel.GetGreen() > 250 ? "green" : pixel.GetBlue() > 250 ? "blue" : "other";
}

TEST(DoWorkTabControl, DrawsTheProgressOverItsBackUntilTheHeroIsAnExpert)
{
    WorkPlace at;
    // One shift of the three fills a third of the bar: x = 12 lies within that third, x = 40
    // beyond it, where the back shows.
    at.jobs().experience_counts["clerk"] = 1;
    at.page->on_opened();
    EXPECT_EQ(drawn_at(*at.page, 12, 62), "green") << "a third of the bar";
    EXPECT_EQ(drawn_at(*at.page, 40, 62), "blue");
    at.jobs().experience_counts["clerk"] = 3;
    at.page->on_opened();
    EXPECT_EQ(drawn_at(*at.page, 12, 62), "nothing") << "an expert sees the expert line instead";
}

} // namespace
