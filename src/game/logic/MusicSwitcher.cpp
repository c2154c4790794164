#include "game/logic/MusicSwitcher.h"

#include "game/logic/AppFileLayout.h"
#include "orvel_kiln_sound/SoundFunctions.h"
#include "windows.h"

#include <algorithm>
#include <utility>

namespace orvel::kiln_game::sun_vale {

namespace sound = orvel::kiln::sound;

namespace {

const char* mode_track(std::int32_t mode)
{
    switch (mode) {
    case 1:
        return "music/music_iw1";
    case 2:
        return "music/music_iw2";
    case 4:
        return "music/music_duel";
    case 5:
        return "music/music_credits";
    default:
        return nullptr;
    }
}

// The runtime's random shuffle written out: each place from the second on
// swaps with one of the places up to it, drawn with rand() (always below
// 32768 here, so one draw each). std::shuffle would draw differently and
// break recorded demos.
void shuffle_recorded(std::vector<std::int32_t>& values)
{
    for (std::size_t i = 1; i < values.size(); ++i) {
        const std::size_t j = static_cast<std::size_t>(platform::rand()) % (i + 1);
        std::swap(values[i], values[j]);
    }
}

bool avoided(std::int32_t first, std::int32_t avoid1, std::int32_t avoid2)
{
    return (avoid1 >= 1 && avoid1 <= 5 && first == avoid1) || (avoid2 >= 0 && avoid2 <= 5 && first == avoid2);
}

} // namespace

MusicSwitcher::MusicSwitcher(GameSession* session) : session_(session) {}

MusicSwitcher::~MusicSwitcher()
{
    for (const std::int32_t id : fading_)
        sound::unload_music(id);
    if (music != -1)
        sound::unload_music(music);
}

std::string MusicSwitcher::music_path(const std::string& name)
{
    return data_folder() + "/" + name + ".ogg";
}

void MusicSwitcher::play_mode(std::int32_t new_mode)
{
    if (const char* track = mode_track(new_mode)) {
        drop_music();
        music = sound::load_music(music_path(track));
        if (music != -1)
            sound::play_music(music, 0, false);
        return;
    }
    if (new_mode != 3)
        return;
    drop_music();
    // An empty playlist is refilled rather than read past its end.
    if (playlist.empty())
        make_playlist(-1, -1);
    music = sound::load_music(music_path("music/music_iw" + std::to_string(playlist.front())));
    if (music != -1)
        sound::play_music(music, 0, true);
    playlist.erase(playlist.begin());
}

void MusicSwitcher::make_playlist(std::int32_t avoid1, std::int32_t avoid2)
{
    playlist = {1, 2, 3, 4, 5};
    shuffle_recorded(playlist);
    while (avoided(playlist.front(), avoid1, avoid2))
        shuffle_recorded(playlist);
}

void MusicSwitcher::set_mode(std::int32_t new_mode)
{
    if (new_mode == mode)
        return;
    const bool held_playing = music != -1 && sound::is_music_playing(music);
    switch (new_mode) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        if (mode == 0) {
            if (new_mode == 3)
                make_playlist(1, -1);
            started = true;
            play_mode(new_mode);
            mode = new_mode;
            return;
        }
        if (new_mode == 3) {
            if (mode == 2)
                make_playlist(2, -1);
            else if (mode == 1)
                make_playlist(1, 2);
            else
                make_playlist(-1, -1);
        }
        // The pause before the next playlist track belongs to the mode left.
        countdown = 0.0f;
        mode = new_mode;
        if (music == -1) {
            // Nothing held (between tracks, after a track that ended or
            // failed to load): no stop will come to start the new track,
            // so it starts now.
            started = true;
            play_mode(new_mode);
            return;
        }
        started = false;
        if (held_playing)
            sound::fade_out_music(music, true, kFadeSpeed);
        return;
    case 0:
        if (held_playing)
            sound::fade_out_music(music, true, kFadeSpeed);
        countdown = 0.0f;
        mode = 0;
        return;
    default:
        return;
    }
}

void MusicSwitcher::update(float seconds)
{
    release_stopped();
    if (music != -1 && !sound::is_music_playing(music)) {
        sound::unload_music(music);
        music = -1;
        if (mode != 0) {
            if (!started) {
                started = true;
                play_mode(mode);
            } else if (mode == 3) {
                countdown = pause;
            }
        }
        if (mode == 0)
            started = true;
    }
    if (countdown > 0.0f) {
        countdown -= seconds;
        if (countdown <= 0.0f) {
            const std::int32_t last = playlist.size() == 1 ? playlist.front() : -1;
            play_mode(3);
            if (last != -1)
                make_playlist(last, -1);
        }
    }
}

void MusicSwitcher::drop_music()
{
    if (music == -1)
        return;
    // A track still fading is kept until it has stopped, then unloaded.
    if (sound::is_music_playing(music))
        fading_.push_back(music);
    else
        sound::unload_music(music);
    music = -1;
}

void MusicSwitcher::release_stopped()
{
    for (auto it = fading_.begin(); it != fading_.end();) {
        if (sound::is_music_playing(*it)) {
            ++it;
        } else {
            sound::unload_music(*it);
            it = fading_.erase(it);
        }
    }
}

} // namespace orvel::kiln_game::sun_vale
