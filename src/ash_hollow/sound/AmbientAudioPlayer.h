#pragma once
// orvel::kiln_game::ash_hollow::AmbientAudioPlayer: the ambience of a screen
// (the town map, a building): the sounds, looping sounds and music pieces
// configured below one property path, played one after the other in a
// circle ("sequence") or each on its own random timetable ("random"). The
// entries are the sections <path>/audio.1, audio.2 ...; the configuration is
// read through property holders, so edits in the developer property window
// (the count of entries included) take effect while it plays, and the
// window's captions show which entry plays. An entry's audio file is loaded
// when the entry first plays. Time is the sum of the seconds given to
// update; random times come from the demo-recorded generator. Main thread
// only.

#include <memory>
#include <string>

namespace orvel::kiln_game::ash_hollow {

enum class AmbientPlayMode
{
    none,
    sequence,
    random
};

class AmbientAudioPlayer
{
public:
    // Nothing is read or played yet.
    AmbientAudioPlayer(const std::string& path, const std::string& manager_id);
    // Stops and unloads every unit.
    ~AmbientAudioPlayer();
    AmbientAudioPlayer(const AmbientAudioPlayer&) = delete;
    AmbientAudioPlayer& operator=(const AmbientAudioPlayer&) = delete;

    // Reads the configuration and starts: the first entry of a sequence at
    // once, random entries after their start delays.
    void start();
    void update(float seconds);
    // No new starts; every unit that exists fades out (and is still updated).
    void stop();
    // Whether a unit still plays; the owner releases the player after stop
    // once this answers false.
    bool is_playing() const;

    AmbientPlayMode mode() const;
    size_t entry_count() const;
    // The entry the sequence plays (0 when there are none).
    size_t current_entry() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
