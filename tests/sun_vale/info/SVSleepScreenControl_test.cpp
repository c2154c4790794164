// The sleep screen made by the installed control makers when the real
// hero's day ends: the advice from the language file (chosen at random, no
// band without one), the summary once the animation ended or was skipped,
// its lines (values above 0, the magic lines only with the HUD's mana
// panel), the tooltips dropped off the lines, and the click that finishes
// it so that the day goes on.

#include "sun_vale/hero/HeroTown.h"

#include "a3d/A3dWriter.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/info/SVLayerControlMakers.h"
#include "sun_vale/info/SVSleepScreenControl.h"
#include "win/debug.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// The fake makers of the hero's town, with the real sleep screen.
class SleepScreenMakers : public sun_vale_test::FakeControlMakers
{
public:
    // The real maker does the work, and the result is kept under its concrete type so that tests
    // can reach the summary and the lines. If the cast fails, both `made` and the returned pointer
    // are null.
    boost::shared_ptr<sv::SleepScreenControl> make_sleep_screen(orvel::kiln_game::logic::BaseScene& scene,
                                                                const sv::SleepValues& values) override
    {
        made = boost::dynamic_pointer_cast<sv::SVSleepScreenControl>(real.make_sleep_screen(scene, values));
        return made;
    }
    sv::SVLayerControlMakers real;
    boost::shared_ptr<sv::SVSleepScreenControl> made;
};

// A one-second sleeping animation in the level.
void sleep_screen_animation()
{
    a3dwriter::Scene animation;
    animation.objects.push_back(a3dwriter::two_target_morph(animation, "body", "t.png", 8));
    std::ostringstream bytes;
    a3dwriter::write_a3d(bytes, animation);
    // The texture goes beside the animation under the name the morph refers to, t.png.
    sun_vale_test::LevelFolder::picture("main", "gui/windows/sleep/anims/t", sun_vale_test::solid(8, 8));
    a3dwriter::write_file(sun_vale_test::LevelFolder::level("main") + "/gui/windows/sleep/anims/Sleep.a3d",
                          bytes.str());
}

struct SleepScreenTown
{
    // The town is already built when this body runs, so level files that it has to load must be
    // written through `prepare`.
    explicit SleepScreenTown(const std::function<void()>& prepare = {}) : town("", "", "", prepare)
    {
        town.update();
        // After the interface control was made by the town's own makers.
        sv::set_layer_control_makers(makers);
    }
    // Running out of time units is what ends the day: the update notices the 0 and asks the
    // installed makers for the screen. The result is null if none was made.
    boost::shared_ptr<sv::SVSleepScreenControl> end_day()
    {
        town.hero->params.time_units = 0;
        town.update();
        return makers->made;
    }
    orvel::kiln::HandleResult click(sv::SVSleepScreenControl& screen)
    {
        return screen.handle(orvel::kiln::SelectPressEvent(input));
    }

    sun_vale_test::HeroTown town;
    boost::shared_ptr<SleepScreenMakers> makers = boost::make_shared<SleepScreenMakers>();
    orvel::kiln::Input input;
};

TEST(SVSleepScreenControl, NoAdviceNoBandThenTheLanguageFilesAdvicesAtRandom)
{
    // The text file's name is process-wide, so it is saved here and put back at the end for the
    // tests that follow. The inner block destroys the town before that happens.
    const std::string before = orvel::kiln::Skin::text_file();
    {
        SleepScreenTown test;
        orvel::kiln::Skin::set_text_file(std::filesystem::absolute("no_texts.xml").string());
        ASSERT_TRUE(sv::SVSleepScreenControl::advises().empty());
        const sv::SleepValues values;
        sv::SVSleepScreenControl screen(*test.town.scene, values);
        EXPECT_TRUE(screen.advice().empty());
        EXPECT_FALSE(screen.has_advice_band());

        test_files::write_file("sleep_texts.xml",
                               "<root><advises b_second=\"Sleep well\" a_first=\"Eat first\"/></root>");
        // The earlier empty answer must not stick: after the same call has returned nothing, it
        // now has to find the new file's advices.
        orvel::kiln::Skin::set_text_file(std::filesystem::absolute("sleep_texts.xml").string());
        // The attribute b_second stands before a_first in the file, so a list sorted by name would
        // fail here.
        ASSERT_EQ(sv::SVSleepScreenControl::advises(),
                  (std::vector<std::wstring>{L"Sleep well", L"Eat first"}))
            << "in file order";
        // The fixed seed makes the 20 draws repeatable, so the check that both advices turn up
        // does not depend on chance.
        platform::srand(7);
        std::set<std::wstring> seen;
        for (int i = 0; i < 20; ++i) {
            sv::SVSleepScreenControl night(*test.town.scene, values);
            EXPECT_TRUE(night.has_advice_band());
            seen.insert(night.advice());
        }
        EXPECT_EQ(seen.size(), 2u);
        // The list is read once: a changed file changes nothing.
        test_files::write_file("sleep_texts.xml", "<root><advises a=\"Other\"/></root>");
        EXPECT_EQ(sv::SVSleepScreenControl::advises().size(), 2u);
    }
    orvel::kiln::Skin::set_text_file(before);
}

TEST(SVSleepScreenControl, TheSummaryListsTheValuesAboveZeroAndTheMagicOnesWithTheManaPanel)
{
    struct Case
    {
        bool mana;
        std::vector<std::string> keys;
    };
    // The keys differ from the fields' names: relax_morale gives auto_relax_morale, hunger_time
    // gives not_eat_time_penalty, and furniture_magic gives furnitures_mana. The panel adds the
    // two mana lines at their places in the order, not at the end.
    for (const Case& c : {Case{false, {"auto_relax_morale", "not_eat_time_penalty", "pets_morale"}},
                          Case{true, {"auto_relax_morale", "auto_relax_mana", "not_eat_time_penalty",
                                      "pets_morale", "furnitures_mana"}}}) {
        SleepScreenTown test;
        test.town.hud().mana_panel = c.mana;
        sv::SleepValues values;
        values.relax_morale = 2.4f;
        values.relax_magic = 3.6f;
        // Half a unit still gets its line, so the test for a value above 0 must see the fraction
        // before any cut to a whole number.
        values.hunger_time = 0.5f;
        // Zero here and the negative hunger_morale below are the two values left out in both
        // cases.
        values.low_morale = 0.0f;
        values.pets_morale = 10.0f;
        values.furniture_magic = 1.0f;
        values.hunger_morale = -1.0f;
        sv::SVSleepScreenControl screen(*test.town.scene, values);
        // The constructor builds no summary. The update does, once it finds no animation left to
        // play.
        EXPECT_FALSE(screen.summary());
        screen.on_update(0.1f);
        ASSERT_TRUE(screen.summary()) << "no animation: the summary at once";
        EXPECT_EQ(screen.summary()->parent(), &screen);
        EXPECT_EQ(screen.line_keys(), c.keys);
        EXPECT_EQ(screen.line_rects().size(), c.keys.size());
        // At least 500 wide, centred on (512, 384).
        const auto size = screen.summary()->dimensions();
        EXPECT_GE(size.width, 500);
        // The halving is whole-number division: a width of 500 gives 512 - 250 = 262.
        EXPECT_EQ(screen.summary()->position().x, 512 - size.width / 2);
    }
}

TEST(SVSleepScreenControl, AllZeroShowsTheTitleAndTheContinueLineOnly)
{
    SleepScreenTown test;
    sv::SVSleepScreenControl screen(*test.town.scene, sv::SleepValues{});
    screen.on_update(0.1f);
    ASSERT_TRUE(screen.summary());
    EXPECT_TRUE(screen.line_keys().empty());
    // Off every line: no tooltip, nothing built.
    test.input.set_cursor_position(512, 384);
    // The event is taken even when it hits no line, and the count of built tooltips shows that
    // none was made and dropped again.
    EXPECT_TRUE(bool(screen.handle(orvel::kiln::PositionEvent(test.input, {1, 1}))));
    EXPECT_FALSE(screen.line_tooltip());
    EXPECT_TRUE(screen.tooltip_key().empty());
    EXPECT_EQ(screen.tooltips_built(), 0);
}

TEST(SVSleepScreenControl, AClickSkipsTheAnimationAndASecondOneLetsTheDayGoOn)
{
    // The animation lasts a second, so the 0.1 s update further down leaves it playing and the
    // first click has something to skip.
    SleepScreenTown test(sleep_screen_animation);
    const auto screen = test.end_day();
    ASSERT_TRUE(screen);
    EXPECT_EQ(test.town.count("new_day"), 1u);
    ASSERT_EQ(test.town.attached.back(), screen.get());
    // The resource is asked for in lower case although the file was written as Sleep.a3d.
    ASSERT_TRUE(test.town.resources->animation("gui/windows/sleep/anims/sleep"));
    // The game screen would update the attached screen.
    screen->on_update(0.1f);
    EXPECT_FALSE(screen->summary()) << "the animation plays";
    // This click just ends the animation. The summary is built by the following update, so until
    // then the screen is neither finished nor showing its lines.
    EXPECT_TRUE(bool(test.click(*screen)));
    EXPECT_FALSE(screen->finished());
    EXPECT_FALSE(screen->summary()) << "on the next update";
    screen->on_update(0.01f);
    ASSERT_TRUE(screen->summary());
    EXPECT_FALSE(screen->finished());
    orvel::kiln::SelectPressEvent handled(test.input);
    // An event already marked as handled still finishes the screen. A filter on that mark would
    // leave this click without effect and the day stopped.
    handled.set_handled(1);
    EXPECT_TRUE(bool(screen->handle(handled))) << "every event is taken";
    EXPECT_TRUE(screen->finished());

    // Finishing changes nothing in the hero by itself. The town's next update sees the finished
    // screen, drops it, wakes the hero and refills the time units that end_day() had set to 0.
    test.town.update();
    EXPECT_FALSE(test.town.hero->sleep_screen);
    EXPECT_EQ(test.town.count("waked_up"), 1u);
    EXPECT_GT(test.town.hero->params.time_units, 0);
}

} // namespace
