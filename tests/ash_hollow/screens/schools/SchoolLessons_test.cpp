// One table for both schools: the morale bands, the magic and time
// refusals, the price on the first lesson only, the 2 % snap, truncated
// percentages, completion, the learning-speed bonus compounding what was
// stored, the sound chosen, and the progress kept finite.
#include "SchoolTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using ash_hollow_test::SchoolTown;
using Log = std::vector<std::string>;

// Stands for a missing map entry, which differs from a stored 0: a missing entry means the item is
// not paid yet. It is negative so that it can't be mistaken for a progress.
const float no_entry = -1.0f;

// The starting values let the hero afford a lesson, and the expected values default to the same
// numbers. A case therefore names just what it changes, and a refusal that lists no "_after" value
// also checks that nothing was taken.
struct LessonCase
{
    const char* what = "";
    std::string item = "math";
    float stored = no_entry; // no_entry: not paid yet
    // One lesson takes 5 time units, 5 morale and 10 magic, and the first one also 10 money.
    float money = 100, time_units = 50, morale = 100, magic = 20;
    // Expected; progress no_entry: still none.
    float progress = no_entry;
    float money_after = 100, time_after = 50, morale_after = 100, magic_after = 20;
    std::string message; // the last message shown
    // An empty sound also means that last_lesson().taken must be false; the table has no separate
    // field for it.
    std::string sound;   // "" when refused; without the school's prefix
};

// Intellect at its maximum doubles the time of 5 and full morale keeps it:
// a lesson gains 10. Slowed down (morale at most half) by 0.8 with the
// morale factor (0.5 + 0.5 x morale / 100).
std::vector<LessonCase> lesson_cases()
{
    std::vector<LessonCase> cases;
    auto add = [&cases](LessonCase c) { cases.push_back(std::move(c)); };
    {
        LessonCase c;
        c.what = "first lesson pays";
        // 100 - 10 money, 50 - 5 time, 100 - 5 morale, 20 - 10 magic, and a gain of 5 x 2 x 1 = 10
        // from nothing.
        c.progress = 10, c.money_after = 90, c.time_after = 45, c.morale_after = 95, c.magic_after = 10;
        c.message = "10%", c.sound = "started";
        add(c);
    }
    {
        LessonCase c;
        c.what = "later lessons cost no money";
        // A stored entry marks the item as paid, so money_after keeps its default of 100 while
        // time, morale and magic are taken again.
        c.stored = 10, c.progress = 20, c.time_after = 45, c.morale_after = 95, c.magic_after = 10;
        c.message = "20%", c.sound = "continue";
        add(c);
    }
    {
        LessonCase c;
        c.what = "half morale slows down";
        // Exactly half the morale base already counts as slowed down, and the message then reports
        // the slowdown in place of the percentage.
        c.stored = 10, c.morale = 50;
        // 5 x 2 x 0.75 x 0.8 = 6
        c.progress = 16, c.time_after = 45, c.morale_after = 45, c.magic_after = 10;
        c.message = "slowdown", c.sound = "continue_slowdown";
        add(c);
    }
    {
        LessonCase c;
        c.what = "a fifth of the morale base refuses";
        // The limit itself refuses: 20 of 100 is not enough, and neither time nor magic is
        // touched.
        c.stored = 10, c.morale = 20, c.progress = 10, c.morale_after = 20;
        c.message = "morale_less_than_threshold";
        add(c);
    }
    {
        LessonCase c;
        c.what = "too little magic refuses";
        // A lesson needs 10, so 8 is too little. The check comes before anything is taken, which
        // is why morale and time keep their defaults.
        c.stored = 10, c.magic = 8, c.progress = 10, c.magic_after = 8;
        c.message = "not_enough_mana";
        add(c);
    }
    {
        LessonCase c;
        c.what = "exactly enough magic ends at 0";
        // The comparison lets equality pass: 10 - 10 = 0, and the lesson counts in full.
        c.stored = 10, c.magic = 10, c.progress = 20, c.time_after = 45, c.morale_after = 95, c.magic_after = 0;
        c.message = "20%", c.sound = "continue";
        add(c);
    }
    {
        LessonCase c;
        c.what = "too little money refuses";
        // The expected progress stays at no_entry: a refused first lesson must not leave an entry
        // behind, because an entry would make the item count as paid.
        c.money = 5, c.money_after = 5;
        c.message = "not_enough_money";
        add(c);
    }
    {
        LessonCase c;
        c.what = "a shortfall of time comes from a new day";
        // 3 units are there and 5 are needed, so the missing 2 come out of the next day's 100,
        // which leaves 98. The lesson itself goes through as usual.
        c.stored = 10, c.time_units = 3, c.progress = 20, c.time_after = 98, c.morale_after = 95, c.magic_after = 10;
        c.message = "20%", c.sound = "continue";
        add(c);
    }
    {
        LessonCase c;
        c.what = "within 2 % completes";
        // 88.5 + 10 = 98.5 lies within 2 of the end and is stored as 100, with the completion
        // message and sound in place of the percentage.
        c.stored = 88.5f, c.progress = 100, c.time_after = 45, c.morale_after = 95, c.magic_after = 10;
        c.message = "complete", c.sound = "complete";
        add(c);
    }
    {
        LessonCase c;
        c.what = "percentages are truncated";
        // The text drops the fraction, 14.99 to "14%", where rounding would show 15. The stored
        // value keeps the fraction.
        c.stored = 4.99f, c.progress = 14.99f, c.time_after = 45, c.morale_after = 95, c.magic_after = 10;
        c.message = "14%", c.sound = "continue";
        add(c);
    }
    {
        LessonCase c;
        c.what = "a learned item takes nothing";
        // The sound stays empty, so the lesson counts as not taken, and every amount keeps its
        // starting value.
        c.stored = 100, c.progress = 100, c.message = "already_learned";
        add(c);
    }
    {
        LessonCase c;
        c.what = "no units to learn is learned before any money is taken";
        // Nothing is stored for this item, so it would otherwise be charged as a first lesson. The
        // money left at 100 shows that the check for a learned item runs before the payment.
        c.item = "empty", c.message = "already_learned";
        add(c);
    }
    return cases;
}

// Runs the whole table against one school. Expectations are the same for both; they differ in the
// sound's prefix and in the group under which progress is stored.
void run_lesson_table(bool spells)
{
    for (const LessonCase& c : lesson_cases()) {
        SCOPED_TRACE(std::string(spells ? "spells: " : "courses: ") + c.what);
        // A new town per case keeps the money, progress and log of one case out of the next.
        SchoolTown school(spells);
        auto& params = school.hero().params;
        params.money = c.money;
        params.time_units = c.time_units;
        params.morale = c.morale;
        params.magic_units = c.magic;
        // Creates an entry only when the case has one, since writing any value would make the item
        // look paid.
        if (c.stored != no_entry)
            school.progress()[school.group()][c.item] = c.stored;
        school.learn(c.item);
        const Log log = school.take_log();
        const auto& entries = school.progress()[school.group()];
        // find() is used because operator[] would insert the very entry whose absence the next
        // check may expect.
        const auto entry = entries.find(c.item);
        if (c.progress == no_entry)
            EXPECT_EQ(entry, entries.end());
        else if (entry != entries.end())
            EXPECT_FLOAT_EQ(entry->second, c.progress);
        else
            ADD_FAILURE() << "no progress";
        EXPECT_FLOAT_EQ(params.money, c.money_after);
        EXPECT_FLOAT_EQ(params.time_units, c.time_after);
        EXPECT_FLOAT_EQ(params.morale, c.morale_after);
        EXPECT_FLOAT_EQ(params.magic_units, c.magic_after);
        std::string last_message;
        // A lesson also logs an empty message along the way, so the last one wins. Text is cut
        // after the last ':' or '@': "message:10%" gives "10%", and
        // "message_path:root/common/@slowdown" gives "slowdown".
        for (const std::string& line : log)
            if (line.rfind("message:", 0) == 0 || line.rfind("message_path:root/common/@", 0) == 0)
                last_message = line.substr(line.find_last_of(":@") + 1);
        EXPECT_EQ(last_message, c.message);
        const std::string prefix = spells ? "learn_spell_" : "skill_course_";
        EXPECT_EQ(school.page->last_lesson().sound, c.sound.empty() ? std::string() : prefix + c.sound);
        // Ties the flag to the sound: a lesson that was taken has a sound, a refused one has none.
        EXPECT_EQ(school.page->last_lesson().taken, !c.sound.empty());
    }
}

TEST(SchoolLessons, CoursesFollowTheTable) { run_lesson_table(false); }

TEST(SchoolLessons, SpellsFollowTheTable) { run_lesson_table(true); }

TEST(SchoolLessons, TheFirstLessonRunsInTheOrderTheTasksAndTheInterfaceExpect)
{
    const Log common_head = {"stat:buy&name=math"};
    // Enrolment is announced before the money is spent. Time goes before the animation, morale and
    // magic after it, and the progress message and statistics come last, once everything has been
    // taken.
    const Log course = {"stat:buy&name=math",
                        "skill_course_enrolled:colledge:math",
                        "money_spent:colledge:10",
                        "message:",
                        "spend_stat_param_effect:time_units",
                        "animation:learn",
                        "spend_stat_param_effect:morale",
                        "spend_stat_param_effect:magic_units",
                        "message:10%",
                        "stat:learn_skill_course&group_name=colledge&name=math"};
    // Differs from the course in three ways: no enrolment entry, another animation, and a closing
    // statistic that names the group "global". The money is still booked on "colledge".
    const Log spell = {"stat:buy&name=math",
                       "money_spent:colledge:10",
                       "message:",
                       "spend_stat_param_effect:time_units",
                       "animation:spell",
                       "spend_stat_param_effect:morale",
                       "spend_stat_param_effect:magic_units",
                       "message:10%",
                       "stat:learn_spell&group_name=global&name=math"};
    for (const bool spells : {false, true}) {
        SchoolTown school(spells);
        school.learn("math");
        Log log = school.take_log();
        // The interface's previews are the tooltip's business; whether the
        // tutorial reports its step depends on the player's profile.
        std::erase_if(log, [](const std::string& line) {
            return line.rfind("preview:", 0) == 0 || line.rfind("hide:", 0) == 0 ||
                   line.rfind("stat:tutorial&", 0) == 0;
        });
        // Compares the complete remaining log, so an extra, missing or swapped entry fails, not
        // just a wrong one.
        EXPECT_EQ(log, spells ? spell : course);
    }
}

TEST(SchoolLessons, CompletionAppliesTheCoursesSkillsOrReportsTheSpell)
{
    for (const bool spells : {false, true}) {
        SchoolTown school(spells);
        // 95 + 10 passes 100, so a single lesson completes the item. The entry exists already, so
        // no payment is involved.
        school.progress()[school.group()]["math"] = 95;
        // Has to be read before the lesson, because completing the course raises this maximum by
        // 3. The spell leaves it alone and just reports itself as learned.
        const float intellect_top = school.hero().param_max("intellect");
        school.learn("math");
        const Log log = school.take_log();
        const std::string learned = spells ? "spell_learned:global:math" : "skill_course_learned:colledge:math";
        EXPECT_NE(std::find(log.begin(), log.end(), learned), log.end()) << spells;
        EXPECT_FLOAT_EQ(school.hero().param_max("intellect"), spells ? intellect_top : intellect_top + 3) << spells;
        EXPECT_TRUE(school.page->is_learned("math"));
    }
}

TEST(SchoolLessons, OnlyACourseRefusesALessonTheNewDayCannotCover)
{
    for (const bool spells : {false, true}) {
        SchoolTown school(spells);
        school.progress()[school.group()]["math"] = 10;
        // Even a full day of 1 unit can't cover a lesson of 5, so starting a new day does not
        // help. The school must then either refuse, as the course does, or teach anyway, as the
        // spell does.
        school.hero().params.max_time_units = 1;
        school.hero().params.time_units = 0.5f;
        school.learn("math");
        const Log log = school.take_log();
        EXPECT_NE(std::find(log.begin(), log.end(), "new_day"), log.end()) << spells;
        const bool refused = std::find(log.begin(), log.end(), "message:not_enough_time_units") != log.end();
        EXPECT_EQ(refused, !spells);
        EXPECT_EQ(std::find(log.begin(), log.end(), "go_sleep") != log.end(), !spells);
        // The new day stays; a spell's lesson longer than the day ends at 0.
        EXPECT_FLOAT_EQ(school.hero().params.time_units, spells ? 0.0f : 1.0f) << spells;
        // The course keeps its 10, while the spell gains the full 10 although the day was too
        // short.
        EXPECT_FLOAT_EQ(school.progress()[school.group()]["math"], spells ? 20.0f : 10.0f) << spells;
    }
}

TEST(SchoolLessons, OnlyASpellReportsARefusalForMagicAndOnlyACourseOneForMoney)
{
    for (const bool spells : {false, true}) {
        SchoolTown school(spells);
        // The item is unpaid and the money would do, so this attempt can fail on magic alone.
        school.hero().params.magic_units = 8;
        school.learn("math");
        Log log = school.take_log();
        const std::string no_mana = spells ? "stat:learn_spell&group_name=global&name=math&no_mana=true" : "";
        EXPECT_EQ(std::find(log.begin(), log.end(), no_mana) != log.end(), spells);
        // Magic is refilled before the money is cut, so the second refusal can come from the price
        // alone. The first refusal left no payment behind, so the price is still due.
        school.hero().params.magic_units = 20;
        school.hero().params.money = 5;
        // Takes no name: it repeats the lesson for the item chosen by the earlier learn("math").
        school.page->learn();
        log = school.take_log();
        const bool no_money = std::find(log.begin(), log.end(),
                                        "stat:learn_skill_course&group_name=colledge&name=math&no_money=true") !=
                              log.end();
        EXPECT_EQ(no_money, !spells);
        // Both schools offer help with money; the statistic is what sets the course apart.
        EXPECT_NE(std::find(log.begin(), log.end(), "no_money_help"), log.end());
    }
}

TEST(SchoolLessons, TheSpeedBonusCompoundsTheStoredProgress)
{
    for (const bool spells : {false, true}) {
        SchoolTown school(spells);
        // Must be active before the lesson, as the bonus is applied when the new progress is
        // stored.
        school.town.scene->bonuses_object()->activate_bonus("quick");
        school.progress()[school.group()]["math"] = 10;
        school.learn("math");
        // (10 + 10) x 1.5, not 10 + 10 x 1.5.
        EXPECT_FLOAT_EQ(school.progress()[school.group()]["math"], 30.0f) << spells;
    }
}

TEST(SchoolLessons, AZeroMaximumSavesAFiniteProgress)
{
    for (const bool spells : {false, true}) {
        {
            // A morale base of 0: no morale to learn with, nothing changes.
            SchoolTown school(spells);
            school.progress()[school.group()]["math"] = 10;
            // The morale itself is left as it was. With a base of 0 no share can be formed from
            // it, so the lesson is refused instead of storing a quotient by zero.
            school.hero().params.max_morale = 0;
            school.learn("math");
            EXPECT_FLOAT_EQ(school.progress()[school.group()]["math"], 10.0f) << spells;
            EXPECT_FALSE(school.page->last_lesson().taken);
        }
        {
            // A used skill's maximum of 0 helps nothing: 5 x 1 x 1.
            SchoolTown school(spells);
            // With a maximum of 0 the skill's factor falls back to 1, so the gain is 5 in place of
            // the usual 10, and 10 + 5 = 15.
            school.hero().set_skill_max("intellect", 0);
            school.progress()[school.group()]["math"] = 10;
            school.learn("math");
            const float saved = school.progress()[school.group()]["math"];
            EXPECT_TRUE(std::isfinite(saved)) << spells;
            EXPECT_FLOAT_EQ(saved, 15.0f) << spells;
        }
        {
            // A stored progress that is not a number starts again from 0.
            SchoolTown school(spells);
            // Any sum with NaN stays NaN, so unless it is replaced before the gain is added the
            // item could never be completed. From 0 the lesson gives 10.
            school.progress()[school.group()]["math"] = std::numeric_limits<float>::quiet_NaN();
            school.learn("math");
            const float saved = school.progress()[school.group()]["math"];
            EXPECT_TRUE(std::isfinite(saved)) << spells;
            EXPECT_FLOAT_EQ(saved, 10.0f) << spells;
        }
    }
}

TEST(SchoolLessons, TheFirstCoursePaymentConsumesTheRequiredItems)
{
    SchoolTown school(false);
    // Ownership is recorded in the goods as shop and item, while the inventory knows the same
    // thing by the joined name "shop_book". Both are set up so that the requirement for "potions"
    // is met.
    school.town.scene->goods->owned_items["shop"].insert("book");
    auto& inventory = *school.town.scene->inventory;
    inventory.add_item(boost::make_shared<sv::InventoryItemSceneObject>("shop_book", "goods"), false);
    // Without this check, the absence tested at the end could simply mean that the book was never
    // there.
    ASSERT_TRUE(inventory.contains_item("shop_book"));
    school.learn("potions");
    EXPECT_TRUE(school.page->last_lesson().taken);
    EXPECT_FALSE(inventory.contains_item("shop_book"));
}

TEST(SchoolLessons, AnItemWhoseConditionsFailOpensTheHelpInsteadOfALesson)
{
    // The hero can afford the lesson in both schools, so the refusal comes from the item's
    // conditions, and the check precedes the payment: the money is still 100.
    for (const bool spells : {false, true}) {
        SchoolTown school(spells);
        school.learn("locked");
        const Log log = school.take_log();
        EXPECT_NE(std::find(log.begin(), log.end(), "help_popup:set"), log.end()) << spells;
        EXPECT_FALSE(school.page->last_lesson().taken);
        EXPECT_FLOAT_EQ(school.hero().params.money, 100.0f);
    }
}

TEST(SchoolLessons, ASpellWithoutAButtonGivesNoLesson)
{
    SchoolTown school(true);
    school.town.scene->disabled_scroll_items()["global"].insert("math");
    // The page already built its buttons when the town was made, so the disabled item loses its
    // button only after this rebuild.
    school.page->init_buttons();
    school.learn("math");
    EXPECT_FALSE(school.page->last_lesson().taken);
    EXPECT_FLOAT_EQ(school.hero().params.money, 100.0f);
    // Not even an empty entry may appear, since it would mark the spell as paid.
    EXPECT_TRUE(school.progress()["global"].empty());
}

} // namespace
