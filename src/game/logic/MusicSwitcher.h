#pragma once
// orvel::kiln_game::sun_vale::MusicSwitcher: the game's background music by
// play mode. The first layer's session holds one for the run and updates it
// every frame; screens and scene objects ask for a mode:
//   0 silence (the playing track fades out), 1 "music/music_iw1" looped,
//   2 "music/music_iw2" looped, 3 the five "music/music_iwN" once each in
//   shuffled order with `pause` seconds between them, 4 "music/music_duel"
//   looped, 5 "music/music_credits" looped; other numbers are ignored.
// A change while a track plays fades it out; the next update that finds it
// stopped unloads it and starts the new mode's track. A change while no
// track is held starts the new track at once, and any change ends the pause
// before a playlist's next track. Every track the
// switcher drops is unloaded once it has stopped, also one replaced while it
// still fades. The playlist is shuffled over platform::rand(), the recorded
// generator, so demos replay. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

class GameSession;

class MusicSwitcher
{
public:
    // The fade-out speed, in the music interface's unit.
    static constexpr double kFadeSpeed = 0.008;

    explicit MusicSwitcher(GameSession* session = nullptr);
    virtual ~MusicSwitcher();
    MusicSwitcher(const MusicSwitcher&) = delete;
    MusicSwitcher& operator=(const MusicSwitcher&) = delete;

    // data_folder() + "/" + name + ".ogg".
    static std::string music_path(const std::string& name);

    virtual void update(float seconds);
    virtual void set_mode(std::int32_t mode);
    // Loads and starts the mode's track (mode 3: the playlist's first, which
    // leaves the playlist). Callers that start a mode directly set the
    // fields as set_mode would.
    void play_mode(std::int32_t mode);
    // 1..5 shuffled, reshuffled while it starts with avoid1 (when 1..5) or
    // avoid2 (when 0..5); -1 avoids nothing.
    void make_playlist(std::int32_t avoid1, std::int32_t avoid2);

    GameSession* session() const { return session_; }
    std::int32_t mode = 0;
    std::vector<std::int32_t> playlist;
    bool started = false;
    std::int32_t music = -1;
    float pause = 0.0f;
    float countdown = 0.0f;

private:
    // Unloads the dropped tracks that have stopped.
    void release_stopped();
    // The held track is dropped; it is unloaded once it has stopped.
    void drop_music();

    GameSession* session_;
    std::vector<std::int32_t> fading_;
};

} // namespace orvel::kiln_game::sun_vale
