/*
 * Counts the hero's money and moves the parameter record to and from a stream. The fields carry no
 * names, so writer and reader must keep the same order, and a new field goes last with a higher
 * version and a check in the reader.
 */
#include "sun_vale/hero/HeroParams.h"

#include "orvel/IStream.h"
#include "orvel/OStream.h"

#include <cstdint>

namespace orvel::kiln_game::sun_vale {

namespace {

// The stream's string read empties its target even on a failed stream.
void read_kept_string(orvel::io::IStream& stream, std::string& text)
{
    if (stream.good())
        stream.read_string(text);
}

} // namespace

void HeroParams::accumulate_increase(float new_money)
{
    // From 50 to 80 adds 30 to the money earned; going on to 60 adds nothing and takes nothing
    // back.
    if (money < new_money)
        money_earned += new_money - money;
    money = new_money;
}

void accumulate_increase(HeroParams& params, float new_money)
{
    params.accumulate_increase(new_money);
}

orvel::io::OStream& write_hero_params(orvel::io::OStream& stream, const HeroParams& params)
{
    stream.write_raw32(std::int32_t{HeroParams::io_version});
    stream.write_string(params.job);
    stream.write_string(params.home);
    stream.write_float(params.money);
    stream.write_bool(params.ate_today);
    stream.write_bool(params.spell_flag);
    stream.write_float(params.time_units);
    stream.write_float(params.max_time_units);
    stream.write_float(params.magic_units);
    stream.write_float(params.max_magic_units);
    stream.write_float(params.morale);
    stream.write_float(params.max_morale);
    stream.write_float(params.money_earned);
    return stream;
}

orvel::io::IStream& read_hero_params(orvel::io::IStream& stream, HeroParams& params)
{
    // Each read leaves its field alone once the stream has failed.
    std::int32_t version = 0;
    // If this read fails, the version stays 0 and the money earned is not tried either.
    stream.read_raw32(version);
    read_kept_string(stream, params.job);
    read_kept_string(stream, params.home);
    stream.read_float(params.money);
    stream.read_bool(params.ate_today);
    stream.read_bool(params.spell_flag);
    stream.read_float(params.time_units);
    stream.read_float(params.max_time_units);
    stream.read_float(params.magic_units);
    stream.read_float(params.max_magic_units);
    stream.read_float(params.morale);
    stream.read_float(params.max_morale);
    // A version 0 record ends before this field, so reading it would eat the data that follows.
    if (version >= 1)
        stream.read_float(params.money_earned);
    return stream;
}

} // namespace orvel::kiln_game::sun_vale
