#pragma once
// orvel::kiln_game::ash_hollow::PlayerProfileObject: the profile object
// "player", which remembers the character set the player chose (the boy's
// "boy_set", the default, or the girl's set of body parts and clothes). The
// main menu adds it to a new profile; the hero's clothing is built from it.
//
// Saved block ("IO", version 0): int32 version, then the set's name as a
// string. A newer block is refused with orvel::io::IOVersionException before
// the name is read, so the object keeps its set. Main thread only.

#include "game/core/BaseProfileObject.h"

#include <cstdint>
#include <string>

namespace orvel::kiln_game::logic {
class BaseGameSession;
}

namespace orvel::kiln_game::ash_hollow {

class PlayerProfileObject : public logic::BaseProfileObject
{
public:
    static constexpr std::int32_t io_version = 0;
    static constexpr const char* default_character_set = "boy_set";

    PlayerProfileObject();
    // A copy of the other's set, attached to no session (the copies the
    // class factories make start detached).
    PlayerProfileObject(const PlayerProfileObject& other);
    PlayerProfileObject& operator=(const PlayerProfileObject&) = delete;
    ~PlayerProfileObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;

    const std::string& character_set() const { return character_set_; }
    void set_character_set(const std::string& set) { character_set_ = set; }

private:
    std::string character_set_ = default_character_set;
};

// The set a player without a "player" object plays (a session without a
// user, or a profile made before the object): the girl's set, which the
// intro and the character-making window take in that case too, so that the
// menu's new game, the intro and the made character never disagree.
inline constexpr const char* absent_player_character_set = "girl_set";

// The character set of the session's current user: that of its "player"
// object, else absent_player_character_set. A null session counts as one
// without a user.
std::string player_character_set(const logic::BaseGameSession* session);

} // namespace orvel::kiln_game::ash_hollow
