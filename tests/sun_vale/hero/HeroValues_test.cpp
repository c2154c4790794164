// The hero's value tables, prices, the parameter record's stream form and
// the hero's saved blocks of every version.
#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/hero/HeroTestFakes.h"

#include "orvel/Exception.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroParams.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hero/HeroView.h"
#include "sun_vale/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// One row of the table. `value` and `max` are the start, the two deltas go to change_param, and
// the last two are what must come out. A health or magic strength of 0 means the skill is not made
// at all.
struct HeroParamCase
{
    const char* name;
    float value, max, health, magic_strength;
    float delta, delta_max;
    float want_value, want_max;
};

float hero_values_value_of(const sv::HeroSceneObject& hero, const std::string& name)
{
    return hero.param(name);
}

TEST(HeroValues, ChangeParamKeepsEachValueUnderItsEffectiveMaximum)
{
    // The first row gives 90 + 30 = 120, cut to 100 + 10 = 110. Morale has no floor at zero, as 50
    // - 70 = -20 shows. The maxima of time and magic units stop at 1: 100 - 150 would be -50,
    // becomes 1, and pulls the value 60 down with it. With magic strength 5 the top is 100 + 15 =
    // 115, so 90 + 40 ends there.
    const HeroParamCase cases[] = {
        // morale 90 of 100 with health 10: the effective top is 110.
        {"morale", 90, 100, 10, 0, 30, 0, 110, 110},
        {"morale", 50, 100, 0, 0, -70, 0, -20, 100},
        {"time_units", 50, 100, 0, 0, 10, -150, 1, 1},
        {"time_units", 50, 100, 0, 0, 80, 0, 100, 100},
        // magic: base maximum + 3 x magic strength.
        {"magic_units", 90, 100, 0, 5, 40, 0, 115, 115},
        {"magic_units", 10, 100, 0, 0, 0, -100, 1, 1},
    };
    for (const HeroParamCase& c : cases) {
        sv::HeroSceneObject hero;
        // All three parameters get the same start, so a row works for whichever name it holds.
        hero.params.morale = hero.params.time_units = hero.params.magic_units = c.value;
        hero.params.max_morale = hero.params.max_time_units = hero.params.max_magic_units = c.max;
        if (c.health != 0)
            hero.set_skill_max("health", c.health);
        if (c.magic_strength != 0)
            hero.set_skill_max("magic_strength", c.magic_strength);
        // Changes value and maximum in one call; the value is then judged against the new maximum.
        hero.change_param(c.name, c.delta, c.delta_max);
        EXPECT_FLOAT_EQ(hero_values_value_of(hero, c.name), c.want_value) << c.name << " " << c.delta;
        EXPECT_FLOAT_EQ(hero.param_max(c.name), c.want_max) << c.name << " " << c.delta_max;
    }
}

TEST(HeroValues, SkillsAreMadeOnFirstUseAndKeptUnderTheirMaximum)
{
    sv::HeroSceneObject hero;
    // The skill does not exist yet, so its maximum starts at 0. The rise to 20 has to count before
    // the value is limited, or the 5 would be cut to 0.
    hero.change_param("charm", 5, 20);
    EXPECT_FLOAT_EQ(hero.skill_value("charm"), 5);
    EXPECT_FLOAT_EQ(hero.skill_max("charm"), 20);
    hero.change_param("charm", 30, 0);
    EXPECT_FLOAT_EQ(hero.skill_value("charm"), 20);
    EXPECT_EQ(hero.skills.names, (std::vector<std::string>{"charm"}));

    // Either order ends at the maximum: 8 is cut to 5 once the maximum arrives, and a later 9 is
    // cut to 5 as well.
    hero.set_skill_value("health", 8);
    hero.set_skill_max("health", 5);
    EXPECT_FLOAT_EQ(hero.skill_value("health"), 5);
    hero.set_skill_value("health", 9);
    EXPECT_FLOAT_EQ(hero.skill_value("health"), 5);
    // Reading a skill the hero lacks gives 0 and does not make it: "intellect" is absent from the
    // names checked at the end.
    EXPECT_FLOAT_EQ(hero.param("intellect"), 0);
    EXPECT_FLOAT_EQ(hero.param_max("intellect"), 0);

    hero.params.morale = 10;
    hero.params.time_units = 10;
    // With true as the last argument the amounts are taken away: morale 10 - 5, time units 10 - 2,
    // charm 20 - 1.
    hero.apply_param_changes({{"morale", 5}, {"time_units", 2}, {"charm", 1}}, true);
    EXPECT_FLOAT_EQ(hero.params.morale, 5);
    EXPECT_FLOAT_EQ(hero.params.time_units, 8);
    EXPECT_FLOAT_EQ(hero.skill_value("charm"), 19);
    EXPECT_EQ(hero.skills.names, (std::vector<std::string>{"charm", "health"}));
}

TEST(HeroValues, PricesRoundHalfAwayAndAZeroCharmMaximumCountsAsNoCharm)
{
    sv::HeroSceneObject hero;
    // No charm skill at all: its maximum is 0, which gives no discount
    // instead of NaN.
    EXPECT_FLOAT_EQ(hero.discounted_price(100, "x"), 100);
    EXPECT_FALSE(std::isnan(hero.skill_bonus_factor("charm", "shop")));
    EXPECT_FLOAT_EQ(hero.skill_bonus_factor("charm", "shop"), 1);
    // The value is set again after the maximum, so that 50 stands whatever the limit of 0 did to
    // the first call.
    hero.set_skill_value("charm", 50);
    hero.set_skill_max("charm", 100);
    hero.set_skill_value("charm", 50);
    EXPECT_FLOAT_EQ(hero.discounted_price(100, "x"), 88); // 87.5
    // Rounding is symmetric around zero: -87.5 goes to -88, not to -87.
    EXPECT_FLOAT_EQ(hero.discounted_price(-100, "x"), -88);
    EXPECT_FLOAT_EQ(hero.discounted_price(10, "x"), 9); // 8.75
    // The influence defaults to 50 %.
    EXPECT_FLOAT_EQ(hero.skill_bonus_factor("charm", "shop"), 1.25f);
    // Without a vehicle the factor is 1: walking brings no morale.
    EXPECT_FLOAT_EQ(hero.vehicle_morale_change(10), 0);
}

TEST(HeroValues, TheHeroIsTheLayersHeroView)
{
    sv::HeroSceneObject hero;
    sv::HeroView& view = hero;
    hero.params.money = 12;
    hero.params.job = "smith";
    hero.faculty_name = "art";
    // Only the maximum is set, and the view's skill() still answers 4, so the view reports a
    // skill's maximum and not its current value.
    hero.set_skill_max("charm", 4);
    view.change_param("morale", 3, 0);
    EXPECT_FLOAT_EQ(view.money(), 12);
    EXPECT_EQ(view.job_name(), "smith");
    EXPECT_EQ(view.faculty(), "art");
    EXPECT_FLOAT_EQ(view.skill("charm"), 4);
    EXPECT_FLOAT_EQ(hero.params.morale, 3);
}

TEST(HeroParams, AccumulateIncreaseCountsOnlyRises)
{
    sv::HeroParams params;
    params.money = 100;
    // Each step is compared with the money stored by the step before: 100 to 150 adds 50, the fall
    // to 120 adds nothing, 120 to 200 adds 80, which makes 130.
    for (const float money : {150.0f, 120.0f, 200.0f})
        sv::accumulate_increase(params, money);
    EXPECT_FLOAT_EQ(params.money, 200);
    EXPECT_FLOAT_EQ(params.money_earned, 130);
    // NaN must not count as a rise, since one such sum would spoil the total for good.
    params.accumulate_increase(std::nanf(""));
    EXPECT_FLOAT_EQ(params.money_earned, 130);
    params.money = 50;
    // A fall adds nothing but is still stored. That is why the next call adds 80 - 30 = 50 and
    // reaches 180; measured from 50 it would be 160.
    params.accumulate_increase(30);
    EXPECT_FLOAT_EQ(params.money_earned, 130);
    params.accumulate_increase(80);
    EXPECT_FLOAT_EQ(params.money_earned, 180);
}

TEST(HeroParams, StreamFormReadsVersionsZeroToTwo)
{
    sv::HeroParams params;
    params.home = "home";
    params.money = 7;
    params.ate_today = true;
    params.spell_flag = true;
    params.time_units = 1;
    params.max_time_units = 2;
    params.magic_units = 3;
    params.max_magic_units = 4;
    params.morale = 5;
    params.max_morale = 6;
    params.money_earned = 9;
    std::stringbuf buf;
    {
        orvel::io::OStream out(&buf);
        sv::write_hero_params(out, params);
    }
    const std::string bytes = buf.str();
    // The size can be counted: 4 for the version, 8 for "home" with its length, 4 for money, 4 for
    // the empty job, 2 for the flags, 24 for the three pairs of value and maximum, and 4 for the
    // money earned.
    EXPECT_EQ(bytes.size(), 50u);

    for (const std::int32_t version : {0, 1, 2}) {
        // The version is the leading little-endian integer, so its first byte is enough to relabel
        // the block. Version 0 lacks the money earned at the end, hence 50 - 4 = 46 bytes.
        std::string block = bytes;
        block[0] = static_cast<char>(version);
        if (version == 0)
            block.resize(46);
        std::stringbuf in_buf(block);
        orvel::io::IStream in(&in_buf);
        sv::HeroParams back;
        // An impossible amount as a marker: it must survive version 0, which has nothing to put
        // there, and be replaced by 9 in the others.
        back.money_earned = -1;
        sv::read_hero_params(in, back);
        EXPECT_TRUE(in.good()) << version;
        EXPECT_EQ(back.home, "home");
        EXPECT_TRUE(back.ate_today && back.spell_flag);
        EXPECT_FLOAT_EQ(back.max_morale, 6);
        EXPECT_FLOAT_EQ(back.money_earned, version == 0 ? -1.0f : 9.0f) << version;
    }
    // A short block keeps what it could not read.
    std::stringbuf short_buf(bytes.substr(0, 20));
    orvel::io::IStream in(&short_buf);
    sv::HeroParams partial;
    partial.job = "kept";
    // The twenty bytes end before the maximum morale is reached, so this value must still be there
    // after reading.
    partial.max_morale = 42;
    sv::read_hero_params(in, partial);
    EXPECT_FLOAT_EQ(partial.max_morale, 42);
}

// A hand-made hero block of the version: what each version added, with
// recognisable values.
std::string hero_block(std::int32_t version, bool with_image)
{
    // The fields follow one another with no tags, so the order of these calls is the format. A
    // branch on the version must sit exactly where that version put its field.
    return logic_test::saved([&](orvel::io::OStream& out) {
        out.write_raw32(version);
        // The subject block.
        out.write_raw32(std::int32_t{0});
        out.write_raw32(std::int32_t{0});
        out.write_string("hero");
        out.write_string("");
        out.write_string("");
        // The walker and the parameters below are written by their own writers. The parameter
        // block carries its own version, so even an old hero block here contains parameters in the
        // form written today.
        orvel::kiln_game::gui::WayWalkController walker(nullptr, nullptr);
        walker.write(out);
        sv::HeroParams params;
        params.money = 33;
        params.job = "smith";
        sv::write_hero_params(out, params);
        // Skills.
        out.write_raw32(std::int32_t{0});
        // First the list of names, then a counted list of values, each with its name, an integer,
        // the current value 4 and the maximum 40.
        out.write_count(1);
        out.write_string("charm");
        out.write_raw32(std::int32_t{1});
        out.write_string("charm");
        out.write_raw32(std::int32_t{0});
        out.write_float(4);
        out.write_float(40);
        // Version 0 has no flag and always holds an image. From version 1 the flag says whether an
        // image follows, and the name of its set comes after it.
        if (version >= 1)
            out.write_bool(with_image);
        if (version == 0 || with_image) {
            sv::SubjectImage image;
            image.write(out);
            if (version >= 1)
                out.write_string("girl_set");
        }
        out.write_float(2.5f);
        out.write_bool(false);
        // Only version 0 has this flag. The reader must consume it, or all that follows would
        // shift by one byte.
        if (version == 0)
            out.write_bool(true);
        if (version >= 1)
            out.write_string("art");
        if (version >= 2) {
            out.write_float(100);
            out.write_float(150);
        }
        // One part set, "hat" with 3, followed by the flag that says the sets were recorded.
        if (version >= 3) {
            out.write_raw32(std::int32_t{1});
            out.write_string("hat");
            out.write_raw32(std::int32_t{3});
            out.write_bool(true);
        }
        if (version >= 4)
            out.write_wstring(L"Ann");
        if (version >= 5)
            out.write_raw32(std::int32_t{2});
        if (version >= 6) {
            out.write_float(0.5f);
            out.write_bool(true);
        }
        // An end marker. Reading one byte too many or too few in any version makes the next
        // integer differ from it.
        out.write_raw32(std::int32_t{0x7777});
    });
}

TEST(HeroValues, BlocksOfVersionsZeroToSixReadAndSevenIsRefused)
{
    sun_vale_test::InstalledMakers makers;
    for (std::int32_t version = 0; version <= 6; ++version) {
        for (const bool with_image : {false, true}) {
            // A version 0 block cannot say that the image is missing, so this combination does not
            // exist.
            if (version == 0 && !with_image)
                continue;
            logic_test::LoadStream load(hero_block(version, with_image));
            sv::HeroSceneObject hero;
            hero.read(load.in);
            std::int32_t end = 0;
            load.in.read_raw32(end);
            ASSERT_TRUE(load.in.good()) << version;
            EXPECT_EQ(end, 0x7777) << version;
            EXPECT_TRUE(hero.loaded);
            EXPECT_FLOAT_EQ(hero.params.money, 33);
            EXPECT_FLOAT_EQ(hero.skill_max("charm"), 40);
            EXPECT_FLOAT_EQ(hero.time_units_k, 2.5f);
            EXPECT_FALSE(hero.start_pending);
            EXPECT_EQ(static_cast<bool>(hero.image), with_image) << version;
            // Version 0 stores no set name, so the reader supplies "boy_set" when it finds an
            // image there.
            EXPECT_EQ(hero.image_set, !with_image ? "" : version == 0 ? "boy_set" : "girl_set") << version;
            EXPECT_EQ(hero.faculty_name, version >= 1 ? "art" : "");
            EXPECT_FLOAT_EQ(hero.bonus_speed, version >= 2 ? 150.0f : 0.0f);
            EXPECT_EQ(hero.start_part_sets.size(), version >= 3 ? 1u : 0u);
            EXPECT_EQ(hero.start_part_sets_recorded, version >= 3);
            // From here on, a field the version did not have keeps the value of a fresh hero: the
            // default name, place -1 and no active alarm.
            EXPECT_EQ(hero.name, version >= 4 ? L"Ann" : L"Unonimous");
            EXPECT_EQ(hero.last_winner_place, version >= 5 ? 2 : -1);
            EXPECT_EQ(hero.walk_alarm_active, version >= 6);
        }
    }
    // The content is the same as for version 6, so the number alone must cause the refusal.
    logic_test::LoadStream newer(hero_block(7, false));
    sv::HeroSceneObject hero;
    EXPECT_THROW(hero.read(newer.in), orvel::io::IOVersionException);
}

TEST(HeroValues, AWrittenHeroReadsBackWhole)
{
    sun_vale_test::InstalledMakers makers;
    sv::HeroSceneObject hero;
    hero.name = L"Bea";
    hero.params.money = 5;
    hero.change_param("charm", 3, 9);
    hero.image = boost::make_shared<sv::SubjectImage>();
    hero.image_set = "boy_set";
    hero.start_part_sets["hat"] = 1;
    hero.walk_alarm_countdown = 0.25f;
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { hero.write(out); });
    logic_test::LoadStream load(bytes);
    // A fresh hero, so the values checked below can only come from the stream.
    sv::HeroSceneObject back;
    back.read(load.in);
    ASSERT_TRUE(load.in.good());
    EXPECT_EQ(back.name, L"Bea");
    EXPECT_FLOAT_EQ(back.params.money, 5);
    EXPECT_FLOAT_EQ(back.skill_value("charm"), 3);
    EXPECT_EQ(back.image_set, "boy_set");
    EXPECT_EQ(back.start_part_sets, hero.start_part_sets);
    EXPECT_FLOAT_EQ(back.walk_alarm_countdown, 0.25f);
}

TEST(HeroValues, DamagedSkillCountsEndAtTheStreamsEnd)
{
    std::string bytes = hero_block(6, false);
    // The skill value count (after the names) made huge.
    const std::string marker = std::string("\x01\0\0\0\x05\0\0\0charm", 13);
    const std::size_t at = bytes.find(marker);
    ASSERT_NE(at, std::string::npos);
    // Setting the lowest and highest byte gives 0x7F00007F, over two billion yet still positive,
    // so a check for negative counts alone would not stop it.
    bytes[at] = '\x7f';
    bytes[at + 3] = '\x7f';
    // Cuts the block shortly after the marker, so the stream runs out long before the count does.
    bytes.resize(at + 40);
    logic_test::LoadStream load(bytes);
    sun_vale_test::InstalledMakers makers;
    sv::HeroSceneObject hero;
    // Throwing and returning are both accepted. What matters is that the stream has failed and
    // that no more than the one real value was kept.
    try {
        hero.read(load.in);
    } catch (const std::exception&) {
    }
    EXPECT_FALSE(load.in.good());
    EXPECT_LE(hero.skills.values.size(), 1u);
}

} // namespace
