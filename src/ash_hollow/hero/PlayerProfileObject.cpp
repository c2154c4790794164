/*
 * Registers a profile object holding one string, saves and loads it behind a version number, and
 * looks it up for a session's user. The object goes by one fixed name, which both constructors and
 * read set, and player_character_set finds it by that same name.
 */
#include "ash_hollow/hero/PlayerProfileObject.h"

#include "game/core/BaseGameSession.h"
#include "game/core/User.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"

#include <boost/pointer_cast.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char player_object_name[] = "player";

const logic::GameClassRegistration<PlayerProfileObject, 3>
    player_profile_object_registration("class orvel::kiln_game::ash_hollow::PlayerProfileObject");

} // namespace

PlayerProfileObject::PlayerProfileObject() : logic::BaseProfileObject(player_object_name) {}

PlayerProfileObject::PlayerProfileObject(const PlayerProfileObject& other)
    : logic::BaseProfileObject(player_object_name), character_set_(other.character_set_)
{
}

PlayerProfileObject::~PlayerProfileObject() = default;

void PlayerProfileObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    stream.write_string(character_set_);
}

void PlayerProfileObject::read(orvel::io::IStream& stream)
{
    orvel::io::read_version(stream, "IO", io_version);
    // The fixed name must match the literal "player" in player_character_set, or the lookup would
    // miss the object.
    set_name(player_object_name);
    // A cut block leaves the set as it was.
    std::string set;
    stream.read_string(set);
    if (stream.good())
        character_set_ = std::move(set);
}

std::string player_character_set(const logic::BaseGameSession* session)
{
    // An object of another type under that name casts to null and so gives the fallback too, which
    // is "girl_set" and not the "boy_set" a new object starts with.
    if (session && session->user())
        if (const auto player = boost::dynamic_pointer_cast<PlayerProfileObject>(session->user()->object("player")))
            return player->character_set();
    return absent_player_character_set;
}

} // namespace orvel::kiln_game::ash_hollow
