#pragma once
// A loaded sound shared by every user of its path: the sound manager's id
// (-1 for none). The last owner's release drops one use of the id through
// the sound functions.

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace orvel::kiln {

class Sound
{
public:
    explicit Sound(int32_t id = -1) : id(id) {}
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    int32_t id;
};

} // namespace orvel::kiln
