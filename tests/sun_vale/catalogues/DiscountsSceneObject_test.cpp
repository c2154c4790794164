// The daily discounts: one draw (one framework random number) per scene day,
// only effect-free records while switched off, unavailable buildings left
// out, the "enable_discounts" action, the subscription, the design-mode
// warning, and the saved block with its older forms.

#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "orvel_kiln/ConfigValue.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "sun_vale/catalogues/DiscountsSceneObject.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "win/debug.h"
#include "win/dialogs.h"

#include <windows.h>
#include <gtest/gtest.h>

namespace {

using namespace catalogue_test;
using sun_vale::DiscountsSceneObject;

// Places a discounts object in a small town and asks it for the day's record under seeded random
// numbers, so a draw can be compared exactly. The kept record is reused while the scene's day
// stays the same, so tests move the day or force a new draw before expecting a different answer.
// Availability comes from the building named by a record's place, which the tests lock and open
// through the fixture's bank. The later tests work without the fixture: one catches message boxes
// while records load, the other passes states through saved bytes and compares what comes back.
const char* const discounts_town_xml = R"(<root><scenes>
    <town>
        <discounts discounts="sale; plain; closed" subscribe_price="12" first_subscribe_bonus="3">
            <sale place="shop" discount="0.2" probability="1"/>
            <plain place="park" probability="1"/>
            <closed place="bank" visit_morale_bonus="2" probability="50"/>
        </discounts>
    </town>
</scenes></root>)";

// The framework's numbers outside drawing come from the runtime's rand.
std::vector<int> discounts_next_numbers(unsigned seed, int count)
{
    // Reseeding discards the generator's current state, so a number that belongs to an earlier
    // seed has to be taken before this function is called.
    platform::srand(seed);
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i)
        numbers.push_back(platform::rand());
    return numbers;
}

// Members are built in declaration order, so the town exists when the discounts object is added to
// it. The constructor body runs last, which means the bank is registered after the object has
// joined the scene but before a test asks for a draw.
class DiscountsTest : public ::testing::Test
{
protected:
    DiscountsTest()
    {
        // The closed record has this building as its place and the heavy weight 50. While the bank
        // is locked the record stays out of the draw, and a test lets it in by setting one of the
        // two flags.
        bank->enabled = false;
        town.scene->buildings["bank"] = bank;
    }

    Town town{discounts_town_xml};
    // A locked town building: neither enabled nor forced open.
    boost::shared_ptr<sun_vale::BuildingSceneObject> bank =
        boost::make_shared<sun_vale::BuildingSceneObject>("bank");
    boost::shared_ptr<DiscountsSceneObject> discounts = town.add<DiscountsSceneObject>();
};

TEST_F(DiscountsTest, RecordsAndProperties)
{
    // Records follow the order of the discounts list, so the front is sale and the back is closed.
    ASSERT_EQ(discounts->records().size(), 3u);
    const auto& sale = *discounts->records().front();
    EXPECT_EQ(sale.name, "sale");
    EXPECT_EQ(sale.place, "shop");
    EXPECT_FLOAT_EQ(sale.discount, 0.2f);
    EXPECT_FLOAT_EQ(sale.probability, 1.0f);
    // The discount of 0.2 is an effect. The plain record has just a place and a probability, which
    // is why it can still be drawn while discounts are switched off.
    EXPECT_TRUE(sale.has_effect());
    EXPECT_FALSE(discounts->records().back()->name.empty());
    EXPECT_FLOAT_EQ(discounts->subscribe_price, 12.0f);
    EXPECT_EQ(discounts->first_subscribe_bonus, 3u);
}

TEST_F(DiscountsTest, OneNumberPerDayAndOnlyEffectFreeRecordsWhileDisabled)
{
    platform::srand(7);
    // The object starts switched off, so sale (a discount) and closed (a morale bonus) are not
    // candidates. Plain is the sole choice, yet a number is still taken for it.
    const auto* first = discounts->todays_discounts();
    EXPECT_EQ(first->name, "plain");
    // Set by hand to tell a kept record from a new draw: a second call on the same day leaves the
    // flag alone, while the draw of the next day clears it.
    discounts->bonus_used = true;
    EXPECT_EQ(discounts->todays_discounts()->name, "plain");
    EXPECT_TRUE(discounts->bonus_used);
    // One number went to the day's draw.
    // Taken before the expected numbers reseed the generator (the order in
    // which a call's arguments are evaluated is the compiler's).
    const int next = platform::rand();
    // Index 1 is the second number after seed 7. The first went to the draw, and the second call
    // of todays_discounts on day 0 took none.
    EXPECT_EQ(next, discounts_next_numbers(7, 2)[1]);

    // A day different from the last drawn one is what starts a new draw.
    town.scene->days = 1;
    EXPECT_EQ(discounts->todays_discounts()->name, "plain");
    EXPECT_FALSE(discounts->bonus_used);
    EXPECT_EQ(discounts->last_day(), 1);
}

TEST_F(DiscountsTest, EnabledDrawsByWeightAndNeverAnUnavailableBuilding)
{
    town.send(action("enable_discounts", {{"enable", "true"}}));
    EXPECT_TRUE(discounts->enabled);
    std::map<std::string, int> drawn;
    // Sale and plain weigh 1 each, so about 100 of the 200 days should go to either one. The bound
    // of 60 leaves wide room for chance. Were closed let in by mistake, its weight would take
    // about 50 of 52 draws and both counts would fall far below the bound.
    platform::srand(3);
    for (int day = 0; day < 200; ++day) {
        town.scene->days = day;
        ++drawn[discounts->todays_discounts()->name];
    }
    EXPECT_EQ(drawn.count("closed"), 0u);
    EXPECT_GT(drawn["sale"], 60);
    EXPECT_GT(drawn["plain"], 60);

    // Forced open, the building is available again: the heavy record wins
    // almost always.
    bank->force_enabled = true;
    // A day not used by the loop, since the record kept for day 199 would otherwise be returned.
    // The candidates now weigh 1 + 1 + 50 = 52, and the fixed seed makes the outcome repeatable.
    town.scene->days = 500;
    platform::srand(3);
    EXPECT_EQ(discounts->todays_discounts()->name, "closed");
    // So it does when the building itself opens.
    bank->force_enabled = false;
    bank->enabled = true;
    // The day moves again because day 500 already holds closed: without a new draw this check
    // would pass whatever the bank's flags were.
    town.scene->days = 501;
    platform::srand(3);
    EXPECT_EQ(discounts->todays_discounts()->name, "closed");
}

TEST_F(DiscountsTest, TheEnableActionForcesANewDraw)
{
    town.send(action("enable_discounts", {{"enable", "true"}}));
    bank->enabled = true;
    platform::srand(3);
    EXPECT_EQ(discounts->todays_discounts()->name, "closed");
    // The value is compared with its case: "True" and "1" switch the discounts off just as "false"
    // does.
    for (const char* text : {"false", "True", "1"}) {
        town.send(action("enable_discounts", {{"enable", text}}));
        EXPECT_FALSE(discounts->enabled) << text;
        // -1 stands for no day drawn yet. It differs from the scene's day 0, so the next call
        // draws again within the same day and finds plain, the effect-free record.
        EXPECT_EQ(discounts->last_day(), -1) << text;
        EXPECT_EQ(discounts->todays_discounts()->name, "plain") << text;
    }
    // Without the enable property the action does nothing: the last day stays at 0, set by the
    // final draw in the loop, and is not put back to -1.
    town.send(action("enable_discounts", {}));
    EXPECT_EQ(discounts->last_day(), 0);
}

TEST_F(DiscountsTest, TotalZeroPicksTheLastCandidateAndAnEmptyListLeavesTheRecordEmpty)
{
    // With the bank locked, sale and plain are the candidates, and the two edits bring their total
    // to 0. Plain wins as the later one in the list.
    Town::edit("root/scenes/town/discounts/plain", "probability", "0");
    Town::edit("root/scenes/town/discounts/sale", "probability", "0");
    discounts->enabled = true;
    // Worked out before the generator is seeded for the real check, because the helper reseeds it
    // and uses up the number.
    const int before = discounts_next_numbers(11, 1)[0];
    platform::srand(11);
    EXPECT_EQ(discounts->todays_discounts()->name, "plain");
    // No number is taken for a total of 0.
    EXPECT_EQ(platform::rand(), before);

    // The list now names just the record of the locked bank, so the new day has no candidate at
    // all and the day's record ends up without a name.
    Town::edit("root/scenes/town/discounts", "discounts", "closed");
    town.scene->days = 4;
    EXPECT_EQ(discounts->todays_discounts()->name, "");
}

TEST_F(DiscountsTest, TheSubscriptionLastsThroughItsLastDayWhileEnabled)
{
    // The stored day counts as subscribed: with 3, day 3 is covered and day 4 is not. Being
    // switched off hides the subscription without erasing it, as switching on at day 3 shows.
    discounts->subscribed_until = 3;
    town.scene->days = 3;
    EXPECT_FALSE(discounts->is_subscribed());
    discounts->enabled = true;
    EXPECT_TRUE(discounts->is_subscribed());
    town.scene->days = 4;
    EXPECT_FALSE(discounts->is_subscribed());
}

TEST(DiscountsWarning, ARecordWithSeveralEffectsIsPointedOutInDesignMode)
{
    std::vector<std::wstring> texts;
    // The chooser answers in place of a real message box, so the test does not stop to wait for a
    // click. The former chooser is kept and put back later, since later tests share it.
    const platform::MessageBoxChooser before = platform::set_message_box_chooser(
        [&](const std::wstring& text, const std::wstring& caption, UINT type) {
            texts.push_back(caption + L"|" + text + L"|" + std::to_wstring(type));
            return IDOK;
        });
    auto& config = *orvel::kiln::application_config();
    // The design-mode value is loaded again after the setting changes, both here and when the
    // setting is turned back.
    orvel::kiln::detail::config_set(config, "debug/@design_mode", true);
    orvel::kiln::startup_config::design_mode.load();
    {
        Town town(R"(<root><scenes><town><discounts discounts="two; one">
            <two discount="0.1" free_food="bread" probability="1"/><one probability="1"/>
        </discounts></town></scenes></root>)");
        // Records are read when the object joins the scene, so design mode and the chooser have to
        // be in place by now. Record two combines a discount with free food and raises the
        // warning; record one has neither and stays silent.
        town.add<DiscountsSceneObject>();
    }
    orvel::kiln::detail::config_set(config, "debug/@design_mode", false);
    orvel::kiln::startup_config::design_mode.load();
    platform::set_message_box_chooser(before);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], L"Warning|Скидка: two, использование одновременно более одного параметра.|" +
                            std::to_wstring(MB_OK | MB_ICONINFORMATION));
}

TEST(DiscountsBlock, TheStateRoundTripsAndOlderBlocksKeepWhatTheyLack)
{
    DiscountsSceneObject source;
    source.enabled = true;
    source.subscribed_until = 9;
    source.bonus_used = true;
    // Saved before a draw has taken place, so the loaded object reports -1 as its last day.
    const std::string empty_day = logic_test::saved([&](orvel::io::OStream& out) { source.write(out); });
    DiscountsSceneObject back;
    EXPECT_EQ(load_into(back, empty_day), "");
    EXPECT_TRUE(back.enabled);
    EXPECT_EQ(back.subscribed_until, 9);
    EXPECT_TRUE(back.bonus_used);
    EXPECT_EQ(back.last_day(), -1);

    // Version 0 with a record of version 0: the later fields stay.
    const std::string old = logic_test::saved([](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t{0});
        out.write_raw32(std::int32_t{0});
        out.write_raw32(std::int32_t{0});
        out.write_string("sale");
        out.write_string("shop");
        out.write_float(0.5f);
        out.write_float(2.0f);
        out.write_raw32(std::int32_t{6});
    });
    // The block is read into the object that already holds a loaded state. Being switched on and
    // subscribed until day 9 are not in the old form, so their survival shows that reading leaves
    // alone what the block does not carry.
    EXPECT_EQ(load_into(back, old), "");
    EXPECT_EQ(back.today().name, "sale");
    EXPECT_EQ(back.today().place, "shop");
    EXPECT_FLOAT_EQ(back.today().discount, 0.5f);
    EXPECT_EQ(back.last_day(), 6);
    EXPECT_TRUE(back.enabled);
    EXPECT_EQ(back.subscribed_until, 9);
    // Written again, the record carries every field.
    const std::string again = logic_test::saved([&](orvel::io::OStream& out) { back.write(out); });
    DiscountsSceneObject third;
    EXPECT_EQ(load_into(third, again), "");
    EXPECT_EQ(third.today().name, "sale");
    EXPECT_EQ(third.last_day(), 6);

    // Version 2 is above 1, the newest this object reads, and the load answers with the refusal
    // text.
    EXPECT_EQ(load_into(third, header_only(2)), newer_text(2, 1));
}

} // namespace
