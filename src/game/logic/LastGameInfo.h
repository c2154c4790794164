#pragma once
// The summary of a saved game ("last_game_info.sav"), read by the menus, the
// profile list and the high-score table without loading the game.
//
// Stored form (version 2): int32 version, a valid byte (nothing follows a 0),
// the hero's name, faculty, days, points, game mode (since 1), the character
// set of the hero's image, the hero's subject image data, the opponents
// (count, then each: name, points, set name, subject image data), the job's
// name and wage (since 2). Older summaries read with the later fields empty;
// a newer one is refused with orvel::io::IOVersionException (block
// "LastGameInfo"), so that its fields are never taken for this layout.

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Kiln {
class Image;
}

namespace orvel::io {
class IStream;
class OStream;
} // namespace orvel::io

namespace orvel::kiln_game {
class GameResources;
}

namespace orvel::kiln_game::logic {
class BaseGame;
}

namespace orvel::kiln_game::sun_vale {

class LastGameInfo
{
public:
    struct Character
    {
        std::wstring name;
        std::int32_t value = 0;
        // The opponent's head.
        boost::shared_ptr<Kiln::Image> image;
    };

    static constexpr std::int32_t version = 2;

    // Writes the summary of the game: valid only for a first-layer game whose
    // current scene gives a summary (and whose pictures can be written).
    static void write(orvel::io::OStream& stream, const logic::BaseGame& game);
    // Reads a summary; pictures are composed through `resources` when the
    // subject image hooks can. Stream errors surface as the stream's exceptions.
    void read(orvel::io::IStream& stream, const boost::shared_ptr<GameResources>& resources);

    bool valid = false;
    std::wstring hero_name;
    std::string image_set;
    std::string faculty;
    std::int32_t days = 0;
    std::int32_t points = 0;
    std::int32_t game_mode = 0;
    boost::shared_ptr<Kiln::Image> hero_image;
    boost::shared_ptr<Kiln::Image> hero_head_image;
    std::string job_name;
    std::int32_t wage = 0;
    std::vector<Character> characters;
};

} // namespace orvel::kiln_game::sun_vale
