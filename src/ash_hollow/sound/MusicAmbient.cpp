/*
 * Forwards each call to the engine's music functions by means of an id obtained in load. An id of
 * -1 means that nothing is loaded, and every method that uses the id checks for it, so calls
 * before load or after unload do nothing.
 */
#include "ash_hollow/sound/MusicAmbient.h"

#include "orvel_kiln_sound/SoundFunctions.h"

namespace orvel::kiln_game::ash_hollow {

namespace sound = orvel::kiln::sound;

namespace {

// Volume lost on each of the music interface's updates while fading.
constexpr double music_fade_speed = 0.004;

} // namespace

MusicAmbient::~MusicAmbient()
{
    if (music_id_ != -1)
        sound::stop_music(music_id_);
}

void MusicAmbient::load(const std::string& path)
{
    // Gives back an earlier piece first; otherwise its id would be overwritten and could no longer
    // be unloaded.
    unload();
    music_id_ = sound::load_music(path);
}

void MusicAmbient::unload()
{
    if (music_id_ != -1)
        sound::unload_music(music_id_);
    // Makes a second unload harmless.
    music_id_ = -1;
}

bool MusicAmbient::play()
{
    if (music_id_ == -1)
        return false;
    sound::play_music(music_id_, 0, true);
    return true;
}

void MusicAmbient::stop()
{
    if (music_id_ != -1)
        sound::stop_music(music_id_);
}

void MusicAmbient::set_volume(float volume)
{
    if (music_id_ != -1)
        sound::set_music_volume(music_id_, volume_percent(volume));
}

void MusicAmbient::fade_out()
{
    if (music_id_ != -1)
        sound::fade_out_music(music_id_, true, music_fade_speed);
}

bool MusicAmbient::is_playing()
{
    return music_id_ != -1 && sound::is_music_playing(music_id_);
}

} // namespace orvel::kiln_game::ash_hollow
