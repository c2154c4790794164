#pragma once
// orvel::kiln_game::ash_hollow::TutorialProfileObject: the profile object
// "tutorial", whether this player wants the tutorial. The main menu adds it
// to a new profile and sets it from the new-game question; the tutorial
// reads it at every activation and never writes it.
//
// Saved block ("IO", version 0): int32 version, then the flag as a byte. A
// newer block is refused with orvel::io::IOVersionException before the flag
// is read. Main thread only.
#include "game/core/BaseProfileObject.h"

#include <cstdint>

namespace orvel::kiln_game::ash_hollow {

class TutorialProfileObject : public logic::BaseProfileObject
{
public:
    static constexpr std::int32_t io_version = 0;

    TutorialProfileObject();
    // A copy of the other's flag, attached to no session (the copies the
    // class factories make start detached).
    TutorialProfileObject(const TutorialProfileObject& other);
    TutorialProfileObject& operator=(const TutorialProfileObject&) = delete;
    ~TutorialProfileObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled) { enabled_ = enabled; }

private:
    bool enabled_ = true;
};

} // namespace orvel::kiln_game::ash_hollow
