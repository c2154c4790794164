// The hero's information text with its placeholders, the played-time
// format, and the hero's figure panel.
#include "sun_vale/characters/SubjectFixture.h"
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/logic/Game.h"
#include "orvel/TextParams.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/characters/SubjectImageSpot.h"
#include "sun_vale/info/StatsHeroImageControl.h"
#include "sun_vale/info/StatsInfoControl.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using orvel::math::Point2;

// The wage has a fraction so that rounding shows: 10.6 must be written as 11.
const char* const info_jobs_more = R"(<jobs jobs="baker">
    <baker building="mill" wage="10.6" times_to_expert="100"/>
</jobs>)";

// The bars between placeholders make an empty value visible, as in "Ann||Baker" for a missing
// gender.
const char* const info_texts = R"(<root>
    <common time="%hour%:%min%:%sec%"/>
    <gender kid="a kid"/>
    <job_names baker="Baker"/><building_names mill="Mill"/>
    <screens><statistics info="%character_name%|%gender%|%job_name%|%job_building%|%wage%|%day%|%score%|%total_money%|%highscore_place%|%time%"/></screens>
</root>)";

const char* const info_design = R"(<root><gui><game_screens><stats><panel><info/></panel></stats></game_screens>
    <figure dimensions="100; 80"><background path="figure_back" position="3; 4"/>
        <subject_image offset="5; -2"/></figure>
</gui></root>)";

// Keys keep their percent signs. Tests read the map with at(), which throws for an absent key, so
// a placeholder that was never filled is told apart from one filled with an empty text.
std::map<std::wstring, std::wstring> info_values(const sv::Scene& scene)
{
    orvel::TextParams params;
    sv::collect_info_params(scene, params);
    return params.values();
}

TEST(StatsInfoControl, FillsEveryPlaceholderFromTheHeroAndTheGame)
{
    sun_vale_test::HeroTown town("", "", info_jobs_more);
    sun_vale_test::ScreensDesign design{info_design, info_texts};
    auto jobs = boost::make_shared<sv::JobsSceneObject>();
    town.scene->add_object(jobs);
    town.hero->name = L"Ann";
    town.hero->params.job = "baker";
    // The half shows the rounding of money: 120.5 is written as 121.
    town.hero->params.money_earned = 120.5f;
    // The stored place counts from zero, so 2 is shown as 3. The day works the same way: 4 is
    // shown as 5.
    town.hero->last_winner_place = 2;
    town.scene->days = 4;
    // The town runs in a first-layer game for its score and played time.
    town.running.game->remove_object(town.scene.get());
    // The scene leaves the old game before the session stops, and it joins the new game once the
    // session has started it. The town's own game pointer is replaced as well, so the fixture
    // refers to the game that now holds its scene.
    town.running.session->stop_game();
    auto game = boost::make_shared<sv::Game>();
    town.running.game = game;
    town.running.session->start_game(game, false);
    game->add_object(town.scene);
    game->set_points(77);
    // One long step sets the played time: 3725.9 seconds are 1 hour, 2 minutes and 5.9 seconds,
    // and the fraction is cut off, not rounded up to 6.
    game->on_update(3725.9f);

    sv::StatsInfoControl info(*town.scene);
    // No image: no gender; the wage 10.6 rounds to 11 and is written whole.
    EXPECT_EQ(info.text(), L"Ann||Baker|Mill|11|5|77|121|3|1:02:05");

    // The design has no node at this path, so the control takes the size of the whole window; its
    // text does not depend on the path.
    sv::StatsInfoControl placed("root/gui/info_panel", *town.scene);
    EXPECT_EQ(placed.text(), info.text());
    EXPECT_EQ(placed.dimensions(), (orvel::math::Dimensions2<int>(sv::window_width(), sv::window_height())));
}

TEST(StatsInfoControl, AHeroWithoutAJobOrAPlaceShowsEmptyJobTextsAndPlace21)
{
    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design{info_design, info_texts};
    // The job is set but cannot be found, so name, building and wage all become empty texts; the
    // wage is not written as 0.
    town.hero->params.job = "sailor"; // no such record
    const auto values = info_values(*town.scene);
    EXPECT_EQ(values.at(L"%job_name%"), L"");
    EXPECT_EQ(values.at(L"%job_building%"), L"");
    EXPECT_EQ(values.at(L"%wage%"), L"");
    EXPECT_EQ(values.at(L"%highscore_place%"), L"21");
    EXPECT_EQ(values.at(L"%gender%"), L"");
    // The test never sets the day, and the first one is shown as 1, not 0.
    EXPECT_EQ(values.at(L"%day%"), L"1");
    EXPECT_EQ(values.at(L"%total_money%"), L"0");
}

TEST(StatsInfoControl, PlayedTimeIsHoursThenTwoDigitMinutesAndSeconds)
{
    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design{info_design, info_texts};
    struct Case
    {
        float seconds;
        const wchar_t* text;
    };
    // Hours are not padded and may take two digits, as 36000 seconds give "10:00:00". Negative and
    // NaN times both count as zero.
    const Case cases[] = {
        {3725.9f, L"1:02:05"}, {59.0f, L"0:00:59"}, {0.0f, L"0:00:00"},      {600.0f, L"0:10:00"},
        {36000.0f, L"10:00:00"}, {-5.0f, L"0:00:00"}, {std::nanf(""), L"0:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(sv::format_played_time(c.seconds), c.text);
    }
    // 1e30 is beyond the range of a 64-bit integer, and C++ leaves such a conversion from float
    // undefined. The time therefore has to be limited before it is split; the digits themselves
    // are not fixed here.
    EXPECT_FALSE(sv::format_played_time(1e30f).empty()) << "a huge time still splits";
}

struct FigureTown
{
    FigureTown()
        : town("", "", "", [] { sun_vale_test::LevelFolder::picture("main", "figure_back", sun_vale_test::solid(6, 6)); })
    {
        // The kid's world replaced the property selecter: the town's
        // properties join the new one.
        orvel::kiln::PropertyManagerSelecter::instance()->register_property_manager("main", town_properties);
    }
    sun_vale_test::HeroTown town;
    // The path is made absolute while the members are being built, before kid, so it does not
    // depend on what the current directory is later. The constructor's body, which uses it, runs
    // after kid exists; keep this order of members.
    std::string town_properties = std::filesystem::absolute("props_main.xml").string();
    character_test::KidSubject kid;
    sun_vale_test::ScreensDesign design{info_design, info_texts};
};

TEST(StatsHeroImageControl, CentresTheHerosFigureAndOffsetsIt)
{
    FigureTown f;
    auto image = boost::make_shared<sv::SubjectImage>();
    ASSERT_TRUE(image->create(character_test::kid_folder, "doll", "kid", &f.kid.loader));
    image->set_part_set("body", 0);
    // The hero must have its image before the panel is made; the next test shows that without one
    // there is no figure.
    f.town.hero->image = image;

    sv::StatsHeroImageControl panel("root/gui/figure", *f.town.scene);
    EXPECT_EQ(panel.dimensions(), (orvel::math::Dimensions2<int>(100, 80)));
    EXPECT_EQ(panel.background_position(), (Point2<int>(3, 4)));
    ASSERT_NE(panel.figure(), nullptr);
    const auto size = panel.figure()->dimensions();
    // An empty figure would satisfy the centring formula without proving that anything was loaded.
    EXPECT_GT(size.width, 0);
    // A figure of 40 x 60, for example, would be centred at (30, 10) in the 100 x 80 panel and
    // moved by the offset (5, -2) to (35, 8).
    EXPECT_EQ(panel.figure()->position(), (Point2<int>((100 - size.width) / 2 + 5, (80 - size.height) / 2 - 2)));

    // Writes the property after the panel was built, so the figure must move without the panel
    // being made again.
    orvel::kiln::KilnPropertyHolder("root/gui/figure/subject_image", "common_property_manager_id")
        .write("offset", "0; 0");
    EXPECT_EQ(panel.figure()->position(), (Point2<int>((100 - size.width) / 2, (80 - size.height) / 2)))
        << "the offset follows its property";

    // The gender text is looked up by the kind the image was created with, "kid"; a hero without
    // an image leaves it empty.
    EXPECT_EQ(info_values(*f.town.scene).at(L"%gender%"), L"a kid");
}

TEST(StatsHeroImageControl, AHeroWithoutAComposedLookShowsOnlyTheBackground)
{
    sun_vale_test::HeroTown town("", "", "", [] {
        sun_vale_test::LevelFolder::picture("main", "figure_back", sun_vale_test::solid(6, 6));
    });
    sun_vale_test::ScreensDesign design{info_design, info_texts};
    sv::StatsHeroImageControl panel("root/gui/figure", *town.scene);
    // A missing look gives a null figure, so callers have to check the pointer before using it.
    EXPECT_EQ(panel.figure(), nullptr);
    EXPECT_EQ(panel.background_position(), (Point2<int>(3, 4)));
}

} // namespace
