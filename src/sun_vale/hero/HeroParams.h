#pragma once
// The hero's parameter record: job, home, money and the day's three budgets
// with their base maxima, and the money earned over the game. A plain value
// held by the hero and saved inside the hero's block.
//
// Stream form (no block name, no version error): int32 version (1), job,
// home, money, ate_today, spell_flag, time units, maximum time units, magic
// units, their base maximum, morale, its base maximum and, from version 1,
// the money earned. A newer version reads as 1; version 0 leaves the money
// earned as it was. A failed stream stops reading: the fields not read keep
// their values.
#include <string>

namespace orvel::io {
class IStream;
class OStream;
} // namespace orvel::io

namespace orvel::kiln_game::sun_vale {

struct HeroParams
{
    static constexpr int io_version = 1;

    std::string job;
    std::string home;
    // Changed only through accumulate_increase.
    float money = 0.0f;
    bool ate_today = false;
    // Read by the spell shop; nothing in the hero sets it.
    bool spell_flag = false;
    float time_units = 0.0f;
    float max_time_units = 100.0f;
    float magic_units = 0.0f;
    float max_magic_units = 100.0f;
    float morale = 0.0f;
    float max_morale = 100.0f;
    // The sum of every rise of `money`.
    float money_earned = 0.0f;

    // Sets the money; a rise is added to the money earned (a drop, an equal
    // value or a value that is not a number adds nothing).
    void accumulate_increase(float new_money);
};

void accumulate_increase(HeroParams& params, float new_money);
orvel::io::OStream& write_hero_params(orvel::io::OStream& stream, const HeroParams& params);
orvel::io::IStream& read_hero_params(orvel::io::IStream& stream, HeroParams& params);

} // namespace orvel::kiln_game::sun_vale
