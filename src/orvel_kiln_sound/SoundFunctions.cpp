/*
 * Plays sounds and music by number through the application's sound manager and music interface.
 * load_source and release_sound keep a use count for each sound id, while play_sound turns an id
 * into a play handle that the other sound calls look up. One process-wide State joins the two
 * sides: a sound whose count runs out while a handle still refers to it waits until forget_handle
 * drops the last such handle. Finished instances are collected by the purge at the start of
 * play_sound. Music needs only a counter here, as its ids go straight to the interface.
 */
#include "orvel_kiln_sound/SoundFunctions.h"

#include "kiln/app/KilnAppBase.h"
#include "kiln/base/PakFile.h"
#include "kiln/sound/DSoundManager.h"
#include "kiln/sound/SoundPaths.h"
#include "orvel/Folders.h"
#include "orvel/LogChannel.h"

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <set>

namespace orvel::kiln::sound {
namespace {

struct State
{
    std::recursive_mutex lock;
    // Uses by sound id. A stored count is at least 1, since release_sound erases the entry instead
    // of storing 0.
    std::map<int32_t, int32_t> use_counts;
    // Paths with backslashes but with their extension kept, so "a.ogg" and "a.wav" fail
    // separately.
    std::set<std::string> failed_paths;
    // Has the same keys as handle_ids: play_sound adds to both, forget_handle removes from both.
    std::map<int32_t, Kiln::SoundInstance*> playing;
    // The sound id of each play handle.
    std::map<int32_t, int32_t> handle_ids;
    // Sounds whose last use was given back while an instance still played:
    // released when the last of their instances has gone.
    std::set<int32_t> release_pending;
    uint32_t handle_counter = 0;
    int32_t music_counter = 0;
};

State& state()
{
    static State s;
    return s;
}

// Null when there is no application or it has no sound manager, so callers must check.
Kiln::SoundManager* manager()
{
    Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    return app ? app->mSoundManager.get() : nullptr;
}

Kiln::MusicInterface* music()
{
    Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    return app ? app->mMusicInterface.get() : nullptr;
}

// Null for 0 or a handle already forgotten, which turns calls on an old handle into no-ops.
Kiln::SoundInstance* instance_of(int handle)
{
    auto it = state().playing.find(handle);
    return it == state().playing.end() ? nullptr : it->second;
}

void log_error(const std::string& line)
{
    if (LogMessage m = default_error_log().message(); m.stream)
        *m.stream << line << std::endl;
}

// Goes by recorded handles, not by IsPlaying: an instance that has ended but is not yet purged
// still counts. Several handles may share one id.
bool id_playing(int32_t id)
{
    for (const auto& [handle, sound] : state().handle_ids)
        if (sound == id)
            return true;
    return false;
}

// Forgets the handle; a sound waiting for its instances is released with
// the last of them.
void forget_handle(int32_t handle)
{
    State& s = state();
    s.playing.erase(handle);
    const auto found = s.handle_ids.find(handle);
    if (found == s.handle_ids.end())
        return;
    const int32_t id = found->second;
    // The handle must go before id_playing runs, or it would find itself and the pending sound
    // would never be released. With handles 3 and 4 on one pending id, forgetting 3 releases
    // nothing and forgetting 4 releases the sound.
    s.handle_ids.erase(found);
    if (s.release_pending.count(id) && !id_playing(id)) {
        s.release_pending.erase(id);
        if (Kiln::SoundManager* sounds = manager())
            sounds->ReleaseSound(id);
    }
}

void purge_finished()
{
    std::lock_guard<std::recursive_mutex> hold(state().lock);
    auto& playing = state().playing;
    for (auto it = playing.begin(); it != playing.end();) {
        if (!it->second->IsPlaying()) {
            it->second->Release();
            const int32_t handle = it->first;
            // Step on before forget_handle erases the entry, since erasing from a map invalidates
            // only the iterator to that entry.
            ++it;
            forget_handle(handle);
        } else {
            ++it;
        }
    }
}

// The placeholder: 22050 Hz mono 16-bit, two silent samples.
const unsigned char kPlaceholder[50] = {
    'R', 'I', 'F', 'F', 50,  0,   0,   0,    'W',  'A', 'V', 'E',  'f',  'm', 't', ' ', 18,
    0,   0,   0,   1,   0,   1,   0,   0x22, 0x56, 0,   0,   0x44, 0xAC, 0,   0,   2,   0,
    16,  0,   18,  0,   'd', 'a', 't', 'a',  4,    0,   0,   0,    0,    0,   0,   0,
};

} // namespace

// Releases each instance still recorded, then drops all records without calling ReleaseSound. The
// handle and music counters are kept, so numbering goes on instead of starting again at values an
// earlier caller may still hold.
void forget_application_sounds()
{
    State& s = state();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    for (const auto& [handle, instance] : s.playing)
        instance->Release();
    s.playing.clear();
    s.handle_ids.clear();
    s.use_counts.clear();
    s.release_pending.clear();
    s.failed_paths.clear();
}

std::string path_without_extension(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the name is searched, so dots in folders survive: "a.b/c.d.ogg" gives "a.b\c.d". A path
    // without a folder gives just the name.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return folder.empty() ? name : folder + "\\" + name;
}

void normalise_path(std::string& path)
{
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
}

void write_placeholder_wav(const std::string& path)
{
    const std::string file = path_without_extension(path) + ".wav";
    if (!Kiln::IsConfinedSoundName(file)) {
        log_error("placeholder sound not written outside the data folders: " + file);
        return;
    }
    if (Kiln::pak_file_exists(file.c_str()))
        return;
    // A run writes nothing beside the program, whose folders hold only what
    // was installed: the placeholder goes to the decoded-sound cache in the
    // player's folder, which the sound manager reads before the data.
    auto* sounds = dynamic_cast<Kiln::DSoundManager*>(manager());
    // Nothing is written when the manager is of another type or has no cache folder.
    if (!sounds || sounds->GetCacheFolder().empty())
        return;
    const std::string cached = sounds->GetCacheFolder() + "\\" + file;
    create_directories(cached);
    const std::string native = Kiln::NativeSoundPath(cached);
    // O_EXCL makes the open fail if the file already exists, so a cached file is never
    // overwritten.
    const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return;
    const ssize_t written = ::write(fd, kPlaceholder, sizeof kPlaceholder);
    (void)written;
    ::close(fd);
}

int load_source(const std::string& original, bool create_placeholder)
{
    std::lock_guard<std::recursive_mutex> hold(state().lock);
    std::string path = original;
    normalise_path(path);
    // A path that failed before is answered without asking the manager again, unless the caller
    // allows a placeholder, which may change the outcome.
    if (state().failed_paths.count(path) && !create_placeholder)
        return -1;
    Kiln::SoundManager* sounds = manager();
    if (!sounds)
        return -1;
    int id = sounds->LoadSound(path_without_extension(path));
    // One more try after the placeholder; it can still fail, as write_placeholder_wav may have
    // written nothing.
    if (id == -1 && create_placeholder) {
        write_placeholder_wav(path);
        id = sounds->LoadSound(path_without_extension(path));
    }
    if (id == -1) {
        state().failed_paths.insert(path);
        if (create_placeholder)
            log_error("can't load sound: " + path +
                      " num loaded sources: " + std::to_string(sounds->GetLoadedSoundCount()));
        return -1;
    }
    // A sound still waiting for its instances to end is in use again.
    state().release_pending.erase(id);
    // Each successful load counts as one use and needs its own release_sound: two loads of the
    // same id make 2, so the first release leaves 1 and the second lets the sound go.
    ++state().use_counts[id];
    return id;
}

void release_sound(int id)
{
    if (id == -1)
        return;
    std::lock_guard<std::recursive_mutex> hold(state().lock);
    auto it = state().use_counts.find(id);
    // An id without an entry counts as 0, so the result is -1 and it takes the same path as a last
    // use.
    const int count = (it == state().use_counts.end() ? 0 : it->second) - 1;
    if (count <= 0) {
        // An instance still playing keeps its sound until it ends: the
        // sound's slot must not pass to another file while it plays.
        if (id_playing(id))
            state().release_pending.insert(id);
        else if (Kiln::SoundManager* sounds = manager())
            sounds->ReleaseSound(id);
        // The entry goes even when the release is pending, so a load in the meantime starts again
        // from 1.
        if (it != state().use_counts.end())
            state().use_counts.erase(it);
    } else {
        it->second = count;
    }
}

int play_sound(int id, bool looping)
{
    // Finished instances are given back before a new one is asked for.
    purge_finished();
    if (id == -1)
        return 0;
    Kiln::SoundManager* sounds = manager();
    Kiln::SoundInstance* instance = sounds ? sounds->GetSoundInstance(id) : nullptr;
    if (!instance)
        return 0;
    // 0 means no handle, so it is skipped both at the start and after the unsigned counter wraps:
    // the first handle is 1 and the counter then holds 2.
    const uint32_t handle = state().handle_counter == 0 ? 1 : state().handle_counter;
    state().handle_counter = handle + 1;
    instance->Play(looping, false);
    // release_sound may read handle_ids from another thread, so both maps are changed under the
    // lock.
    std::lock_guard<std::recursive_mutex> hold(state().lock);
    state().playing[int32_t(handle)] = instance;
    state().handle_ids[int32_t(handle)] = id;
    return int32_t(handle);
}

int play_sound_file(const std::string& path, bool looping, bool create_placeholder)
{
    const int id = load_source(path, create_placeholder);
    // Turns the load's failure value -1 into 0, the value for no handle.
    return id == -1 ? 0 : play_sound(id, looping);
}

void stop_sound(int handle)
{
    if (Kiln::SoundInstance* instance = instance_of(handle)) {
        instance->Stop();
        // The instance is released before its handle is forgotten, because forgetting the last
        // handle may release the sound itself.
        instance->Release();
        std::lock_guard<std::recursive_mutex> hold(state().lock);
        forget_handle(handle);
    }
}

bool is_sound_playing(int handle)
{
    Kiln::SoundInstance* instance = instance_of(handle);
    return instance && instance->IsPlaying();
}

void set_sound_position(int handle, float seconds)
{
    if (Kiln::SoundInstance* instance = instance_of(handle))
        instance->SetPosition(seconds);
}

float sound_length(int handle)
{
    Kiln::SoundInstance* instance = instance_of(handle);
    return instance ? instance->GetLength() : 0.0f;
}

void fade_out_sound(int handle, bool stop_when_faded, double speed)
{
    if (Kiln::SoundInstance* instance = instance_of(handle))
        instance->FadeOut(stop_when_faded, speed, false);
}

void fade_in_sound(int handle, double speed)
{
    if (Kiln::SoundInstance* instance = instance_of(handle))
        instance->FadeIn(speed);
}

void set_sound_volume(int handle, int percent)
{
    // 50 percent becomes 0.5; values outside 0 to 100 are passed on unclamped. sound_volume
    // returns the instance's value without scaling it back.
    if (Kiln::SoundInstance* instance = instance_of(handle))
        instance->SetVolume(percent / 100.0);
}

double sound_volume(int handle)
{
    Kiln::SoundInstance* instance = instance_of(handle);
    return instance ? instance->GetVolume() : 0.0;
}

int load_music(const std::string& path)
{
    Kiln::MusicInterface* player = music();
    if (!player)
        return -1;
    if (!player->LoadMusic(state().music_counter, path))
        return -1;
    // The counter moves only after a successful load, so a failed number is tried again by the
    // next call. Ids start at 0, which is valid here, unlike a play handle of 0.
    return state().music_counter++;
}

void unload_music(int id)
{
    if (Kiln::MusicInterface* player = music())
        player->UnloadMusic(id);
}

void play_music(int id, int offset, bool no_loop)
{
    if (Kiln::MusicInterface* player = music())
        player->PlayMusic(id, offset, no_loop);
}

void stop_music(int id)
{
    if (Kiln::MusicInterface* player = music())
        player->StopMusic(id);
}

bool is_music_playing(int id)
{
    Kiln::MusicInterface* player = music();
    return player && player->IsPlaying(id);
}

void fade_out_music(int id, bool stop_when_faded, double speed)
{
    if (Kiln::MusicInterface* player = music())
        player->FadeOut(id, stop_when_faded, speed);
}

// Scales as set_sound_volume does, but for one song id.
void set_music_volume(int id, int percent)
{
    if (Kiln::MusicInterface* player = music())
        player->SetSongVolume(id, percent / 100.0);
}

} // namespace orvel::kiln::sound
