#pragma once
// The engine's sound and music functions over the application's sound
// manager and music interface: sounds loaded by path with use counts and a
// memory of paths that failed, played sounds under play handles (0 is none),
// music under ids handed out in order. Loading and releasing may run on any
// thread; play handles and music ids are for the main thread.

#include <string>

namespace orvel::kiln::sound {

// Lets go of what was played and loaded through the application's sound
// manager, before the application destroys it: a later application of the
// same process starts with none of its handles, ids or counts.
void forget_application_sounds();

// The sound id of the file (the manager adds the extension), -1 when it
// cannot be loaded. With create_placeholder a missing file is first replaced
// by a silent ".wav" in the sound manager's cache.
int load_source(const std::string& path, bool create_placeholder);
// Drops one use of the id; the last one releases the sound, or, while an
// instance of it still plays, marks it to be released when the last of its
// instances is stopped or found finished (its slot stays its own till then;
// a load of it meanwhile takes it back into use).
void release_sound(int id);
// "a\b.ogg" -> "a\b"; either separator splits; the folder is rejoined with "\".
std::string path_without_extension(const std::string& path);
// Every "/" becomes "\".
void normalise_path(std::string& path);
// Writes the silent placeholder for the path, under its name in the sound
// manager's cache folder (the player's, never beside the program), unless
// the data or the cache has the file; a path that would leave the data
// folder is refused with a log line. Without a cache nothing is written.
void write_placeholder_wav(const std::string& path);

int play_sound(int id, bool looping);
int play_sound_file(const std::string& path, bool looping, bool create_placeholder);
void stop_sound(int handle);
bool is_sound_playing(int handle);
void set_sound_position(int handle, float seconds);
float sound_length(int handle);
void fade_out_sound(int handle, bool stop_when_faded, double speed);
void fade_in_sound(int handle, double speed);
void set_sound_volume(int handle, int percent);
double sound_volume(int handle);

int load_music(const std::string& path);
void unload_music(int id);
void play_music(int id, int offset, bool no_loop);
void stop_music(int id);
bool is_music_playing(int id);
void fade_out_music(int id, bool stop_when_faded, double speed);
void set_music_volume(int id, int percent);

} // namespace orvel::kiln::sound
