// The scene's actions that reach the hero and the HUD: money spent and
// earned, the flying pictures of spent time and of the hunger alarm, the
// ways overlay, and the hero's name in an opponent's dialog.
#include "sun_vale/hero/HeroTown.h"

#include "game/gui/dialogs/DialogControl.h"
#include "game/gui/dialogs/DialogPage.h"
#include "game/gui/dialogs/DialogPageBaloonSpot.h"
#include "orvel/TextParams.h"
#include "sun_vale/hero/NotEatAlarmRenderable.h"
#include "sun_vale/scene/PacketRenderables.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using sun_vale_test::HeroTown;

// The nesting gives the dialog its path "opponent/duel". The long duration keeps the page open
// while the test looks at it.
const char* const hero_actions_dialogs = R"(<dialogs><opponent><duel pages_count="1">
    <page_1 duration="10" spots="baloon_1"><baloon_1 text="hello"/></page_1>
</duel></opponent></dialogs>)";

TEST(SceneHeroActions, SpendMoneyUpToAllOfItAndNeverMore)
{
    HeroTown town;
    town.update();
    sv::HeroSceneObject& hero = *town.hero;
    ASSERT_FLOAT_EQ(hero.params.money, 25);
    // One more than the hero has: the whole purchase is refused, with no partial payment and no
    // "money_spent". Exactly 25 is allowed and leaves 0.
    town.custom("spend_money", {{"value", "26"}});
    EXPECT_FLOAT_EQ(hero.params.money, 25);
    EXPECT_EQ(town.count("money_spent"), 0u);
    town.custom("spend_money", {{"value", "25"}});
    EXPECT_FLOAT_EQ(hero.params.money, 0);
    EXPECT_EQ(town.count("money_spent"), 1u);
    // The starting 25 counts as earned, and spending does not lower that total.
    EXPECT_FLOAT_EQ(hero.params.money_earned, 25);
    // Without a value nothing is spent, so no second "money_spent" may appear either.
    town.custom("spend_money", {});
    EXPECT_EQ(town.count("money_spent"), 1u);
}

TEST(SceneHeroActions, MakeJobPaysOnlyPositiveEarnings)
{
    HeroTown town;
    town.update();
    sv::HeroSceneObject& hero = *town.hero;
    // Neither amount may change the money, send "job_maked" or start a count in the HUD; the
    // single step checked at the end belongs to the job that paid.
    for (const char* nothing : {"0", "-5"}) {
        town.custom("make_job", {{"earned_money", nothing}});
        EXPECT_FLOAT_EQ(hero.params.money, 25) << nothing;
    }
    EXPECT_EQ(town.count("job_maked"), 0u);
    town.custom("make_job", {{"earned_money", "10"}});
    EXPECT_FLOAT_EQ(hero.params.money, 35);
    EXPECT_FLOAT_EQ(hero.params.money_earned, 35);
    EXPECT_EQ(town.count("job_maked"), 1u);
    // The HUD counts the earned money up.
    ASSERT_EQ(town.hud().money_steps.size(), 1u);
    EXPECT_FLOAT_EQ(town.hud().money_steps.front().first, 10);
    EXPECT_FLOAT_EQ(town.hud().money_steps.front().second, 1.15f);
}

TEST(SceneHeroActions, OnlySpentTimeUnitsFly)
{
    HeroTown town;
    town.update();
    auto& bus = town.running.session->dispatcher();
    // The count is taken first, so pictures already on the layer do not matter, only the
    // difference.
    const std::size_t before = town.scene->flying_texts()->renderables().size();
    bus.dispatch(
        sv::NameValueAction(orvel::kiln_game::logic::ActionId("spend_stat_param_effect"), "morale", 3));
    EXPECT_EQ(town.scene->flying_texts()->renderables().size(), before);
    bus.dispatch(
        sv::NameValueAction(orvel::kiln_game::logic::ActionId("spend_stat_param_effect"), "time_units", 3));
    EXPECT_EQ(town.scene->flying_texts()->renderables().size(), before + 1);
}

TEST(SceneHeroActions, ASecondHungerAlarmReplacesTheFirstWhichFinishesWhenTimeMoves)
{
    HeroTown town;
    town.update();
    town.send("not_eat_alarm");
    // The scene holds the picture weakly. Locking it here keeps the first one alive, so it can
    // still be asked whether it is dead after the second has replaced it.
    const boost::shared_ptr<sv::NotEatAlarmRenderable> first = town.scene->alarm_renderable.lock();
    ASSERT_TRUE(first);
    EXPECT_FLOAT_EQ(town.scene->alarm_time_units, town.hero->params.time_units);
    town.send("not_eat_alarm");
    const boost::shared_ptr<sv::NotEatAlarmRenderable> second = town.scene->alarm_renderable.lock();
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->is_dead());
    EXPECT_FALSE(second->is_dead());
    // An update alone must not release the picture. The scene compares the hero's time units with
    // those noted when the alarm came, so only the loss of 1 below starts the finish.
    town.update();
    EXPECT_FALSE(second->finishing);
    town.hero->params.time_units -= 1;
    town.update();
    EXPECT_TRUE(second->finishing);
}

TEST(SceneHeroActions, TheWaysOverlayComesAndGoes)
{
    HeroTown town;
    town.update();
    // One action serves both ways: the first makes the control, the second removes it.
    town.send("toggle_design_subject_way");
    EXPECT_TRUE(town.scene->design_ways_control());
    town.send("toggle_design_subject_way");
    EXPECT_FALSE(town.scene->design_ways_control());
}

TEST(SceneHeroActions, AnOpponentsDialogNamesTheHero)
{
    HeroTown town("", "", hero_actions_dialogs);
    town.hero->name = L"Ann";
    town.update();
    town.custom("show_opponent_dialog", {{"name", "opponent/duel"}});
    ASSERT_TRUE(town.scene->dialogs().has_dialog());
    bool found = false;
    // Pages may be null and spots may be of other kinds, for which the cast gives null; both are
    // passed over.
    for (const auto& page : town.scene->dialogs().current_dialog_control()->pages()) {
        if (!page)
            continue;
        for (const auto& [name, spot] : page->spots()) {
            auto* balloon = dynamic_cast<orvel::kiln_game::gui::DialogPageBaloonSpot*>(spot.get());
            if (!balloon)
                continue;
            found = true;
            ASSERT_TRUE(balloon->text_params());
            // The text is the test's own, not the dialog's "hello": apply replaces the placeholder
            // in place with the name set before the dialog was shown.
            std::wstring text = L"Hello %hero_name%";
            balloon->text_params()->apply(text);
            EXPECT_EQ(text, L"Hello Ann");
        }
    }
    // Without this the test would pass even if no balloon had been looked at.
    EXPECT_TRUE(found);
}

} // namespace
