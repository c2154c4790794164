// The second layer's duel round over real ".a3d" files in the scene's
// level folder: the hero's attacks in name order, then the opponent's, each
// exchange after the longest animation of the one before, the failed
// attack last, the damage numbers and which items hold the round's end.
#include "sun_vale/SunValeTestSupport.h"

#include "ash_hollow/TimedAnimation.h"
#include "a3d/Animation.h"
#include "ash_hollow/duel/AHDuelRoundSpellsRenderable.h"
#include "sun_vale/duel/DuelRoundRecord.h"
#include "sun_vale/scene/Scene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;

// An animation that plays `seconds`: a quad morphing over that time.
void write_duel_animation(const std::string& name, float seconds)
{
    ash_hollow_test::write_timed_animation(
        sun_vale_test::LevelFolder::level("arena") + "/gui/windows/duel/" + name + ".a3d", seconds);
}

// Remembers which path made each effect, for the time line.
class RecordingRound : public ah::AHDuelRoundSpellsRenderable
{
public:
    explicit RecordingRound(sv::Scene* scene) : AHDuelRoundSpellsRenderable(scene, {}) {}
    using AHDuelRoundSpellsRenderable::on_update;
    boost::shared_ptr<sv::DuelEffect> make_effect(const std::string& path, bool opponent_texture) override
    {
        auto effect = AHDuelRoundSpellsRenderable::make_effect(path, opponent_texture);
        names[effect.get()] = effect ? path.substr(std::string("gui/windows/duel/").size()) : "(missing)";
        with_rival[effect.get()] = opponent_texture;
        return effect;
    }
    // "<name>@<delay>", then "!" for an item that does not hold the end, and
    // "=<side>:<damage>" for its damage number.
    std::vector<std::string> timeline() const
    {
        std::vector<std::string> out;
        for (const Item& item : items) {
            char line[160];
            std::snprintf(line, sizeof line, "%s@%.2f%s", names.at(item.animation.get()).c_str(), item.delay,
                          item.keeps_enemy_idle ? "!" : "");
            std::string text = line;
            for (const auto& [side, damage] : item.attacked_values)
                text += "=" + side + ":" + std::to_string(int(damage));
            out.push_back(text);
        }
        return out;
    }
    // The items whose effect was given the rival's picture, by name.
    std::vector<std::string> drawing_the_rival() const
    {
        std::vector<std::string> out;
        for (const Item& item : items)
            if (with_rival.at(item.animation.get()))
                out.push_back(names.at(item.animation.get()));
        return out;
    }
    std::map<const sv::DuelEffect*, std::string> names;
    std::map<const sv::DuelEffect*, bool> with_rival;
};

sv::DuelRoundRecord duel_record(std::map<std::string, float> damages,
                                std::map<std::string, float> shields = {})
{
    sv::DuelRoundRecord record;
    record.damages = std::move(damages);
    record.shields = std::move(shields);
    return record;
}

class AHDuelRoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sun_vale_test::LevelFolder::picture("arena", "gui/windows/duel/t", sun_vale_test::solid(8, 8));
        const std::pair<const char*, float> animations[] = {
            {"hero_boy_fire_attack", 1.0f},      {"opponent_boy_fire_damage", 2.0f},
            {"hero_fire_decor", 0.5f},           {"hero_boy_ice_attack", 1.0f},
            {"opponent_boy_ice_damage", 1.0f},   {"hero_ice_decor", 1.5f},
            {"opponent_boy_earth_attack", 1.0f}, {"hero_boy_earth_damage", 0.5f},
            {"opponent_earth_decor", 1.0f},      {"hero_fail_attack", 1.0f},
        };
        for (const auto& [name, seconds] : animations)
            write_duel_animation(name, seconds);
        scene = boost::make_shared<sv::Scene>("arena");
        resources = boost::make_shared<sv::SceneResourcesObject>();
        scene->add_object(resources);
        sun_vale_test::load_all(*resources);
        round = boost::make_shared<RecordingRound>(scene.get());
    }

    sun_vale_test::LevelFolder level{"ash_hollow_duel_round"};
    sun_vale_test::SceneProperties properties{"arena", "<root><scenes><arena/></scenes></root>"};
    boost::shared_ptr<sv::Scene> scene;
    boost::shared_ptr<sv::SceneResourcesObject> resources;
    boost::shared_ptr<RecordingRound> round;
};

} // namespace

TEST_F(AHDuelRoundTest, TheAnimationsAreRealFilesWithTheirLengths)
{
    ASSERT_TRUE(resources->animation("gui/windows/duel/hero_boy_fire_attack"));
    EXPECT_FLOAT_EQ(resources->animation("gui/windows/duel/opponent_boy_fire_damage")->play_time(), 2.0f);
}

TEST_F(AHDuelRoundTest, HeroAttacksInNameOrderThenTheOpponentsThenTheFailedAttack)
{
    round->add_spell_items({{"fire", true}}, {}, {{"ice", true}, {"fire", true}, {"air", false}},
                           {{"earth", true}}, duel_record({{"earth", 4}}, {{"earth", 4}}),
                           duel_record({{"fire", 3}, {"ice", 5}}, {{"fire", 1}}), true, false);
    EXPECT_EQ(round->timeline(), (std::vector<std::string>{
                                     "hero_boy_fire_attack@0.00",
                                     "opponent_boy_fire_damage@0.00=opponent:2", // 3 less the shield's 1
                                     "hero_fire_decor@0.00",
                                     "hero_boy_ice_attack@2.00", // after the 2 s damage
                                     "opponent_boy_ice_damage@2.00=opponent:5",
                                     "hero_ice_decor@2.00",
                                     "opponent_boy_earth_attack@3.50", // after the 1.5 s decoration
                                     "hero_boy_earth_damage@3.50!",    // no number: the shield took it all
                                     "opponent_earth_decor@3.50",
                                     "hero_fail_attack@4.50!",
                                 }));
}

TEST_F(AHDuelRoundTest, OnlyTheOpponentOrOnlyTheFailureStartAtOnce)
{
    round->add_spell_items({}, {}, {{"fire", false}}, {{"earth", true}}, duel_record({{"earth", 2}}), {},
                           false, false);
    EXPECT_EQ(round->timeline(),
              (std::vector<std::string>{"opponent_boy_earth_attack@0.00",
                                        "hero_boy_earth_damage@0.00!=hero:2", "opponent_earth_decor@0.00"}));
    round->add_spell_items({}, {}, {}, {}, {}, {}, true, false);
    EXPECT_EQ(round->timeline(), (std::vector<std::string>{"hero_fail_attack@0.00!"}));
}

TEST_F(AHDuelRoundTest, TheRoundPlaysItsItemsAndDiesAfterTheLast)
{
    round->add_spell_items({}, {}, {{"fire", true}}, {}, {}, duel_record({{"fire", 3}}), false, false);
    round->on_update(0.01f);
    EXPECT_FLOAT_EQ(round->damage_to_opponent(), 3.0f) << "the number comes with its animation";
    for (int i = 0; i < 19 && !round->is_dead(); ++i)
        round->on_update(0.1f);
    EXPECT_FALSE(round->is_dead()) << "the damage plays 2 s";
    round->on_update(0.1f);
    EXPECT_TRUE(round->is_dead());
}

// An exchange hides the rival's idle figure while it plays, so all three of
// its effects may draw the rival; the failed attack leaves the figure shown.
TEST_F(AHDuelRoundTest, TheExchangesEffectsGetTheRivalsPicture)
{
    round->add_spell_items({}, {}, {{"fire", true}}, {{"earth", true}}, duel_record({{"earth", 2}}),
                           duel_record({{"fire", 3}}), true, false);
    EXPECT_EQ(round->drawing_the_rival(),
              (std::vector<std::string>{"hero_boy_fire_attack", "opponent_boy_fire_damage", "hero_fire_decor",
                                        "opponent_boy_earth_attack", "hero_boy_earth_damage",
                                        "opponent_earth_decor"}));
}

// An exchange's attack, damage and decoration start together, and ice's
// attack ends with its damage: a rival beaten by the hero's exchange must
// not cast after it, nor a beaten hero's failed figure play after the
// rival's hit.
TEST_F(AHDuelRoundTest, ADecidedDuelEndsWithTheLosersLastDamage)
{
    const struct
    {
        bool won;
        const char* cut;
    } cases[] = {{true, "opponent_boy_earth_attack"}, {false, "hero_fail_attack"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.won ? "won" : "lost");
        round = boost::make_shared<RecordingRound>(scene.get());
        round->add_spell_items({}, {}, {{"ice", true}}, {{"earth", true}}, duel_record({{"earth", 2}}),
                               duel_record({{"ice", 5}}), !c.won, false);
        round->finished = true;
        round->won = c.won;
        bool cut_played = false;
        float hero_damage = 0.0f;
        for (int i = 0; i < 100 && !round->is_dead(); ++i) {
            round->on_update(0.1f);
            hero_damage += round->damage_to_hero();
            for (const auto& line : round->timeline())
                if (line.rfind(std::string(c.cut) + "@0.00", 0) == 0)
                    cut_played = true;
        }
        EXPECT_TRUE(round->is_dead());
        EXPECT_TRUE(round->end_shown);
        EXPECT_FALSE(cut_played);
        if (c.won)
            EXPECT_EQ(hero_damage, 0.0f) << "the beaten rival's spell hit the hero";
    }
}
