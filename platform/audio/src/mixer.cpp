// The mixer: a list of sources summed into float accumulators, scaled by the
// wave-output volume, clamped to 16 bits. The lock is recursive so that a
// source may be added or removed from code that already holds it.

#include "win/audio_mixer.h"
#include "win/log_hook.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "dsound.h"

namespace platform::audio {
namespace {

struct Mixer
{
    // Guards the list, the volume, the flags and the play state of the sources.
    std::recursive_mutex lock;
    std::vector<std::shared_ptr<Source>> sources;
    std::vector<float> scratch;
    // The low 16 bits are the left level and the high 16 the right; 0xFFFF is full.
    DWORD wave_volume = 0xFFFFFFFFu;
    bool virtual_clock = false;
    bool opened = false;
    bool silent = false;
    SDL_AudioDeviceID device = 0;
    std::thread silent_thread;
    std::atomic<bool> stopping{false};

    ~Mixer()
    {
        // The thread has to be joined before its std::thread is destroyed, or the program would
        // terminate. Closing the device ends the callbacks while the members they use still exist.
        stopping = true;
        if (silent_thread.joinable())
            silent_thread.join();
        if (device)
            SDL_CloseAudioDevice(device);
    }

    void mix(int16_t* out, int frames)
    {
        std::lock_guard<std::recursive_mutex> hold(lock);
        // Two values a frame, left then right, zeroed because sources only add to them.
        scratch.assign(size_t(frames) * 2, 0.0f);
        // A source may remove itself while mixing: walk a copy.
        std::vector<std::shared_ptr<Source>> now = sources;
        for (const auto& source : now)
            source->mix(scratch.data(), frames);
        // Turns a sum of 1.0 into 32768 at full volume; a level of 0x8000 gives about 16384.
        const float scale[2] = {float(wave_volume & 0xFFFF) / 65535.0f * 32768.0f,
                                float(wave_volume >> 16) / 65535.0f * 32768.0f};
        const size_t values = size_t(frames) * 2;
        for (size_t i = 0; i < values; ++i) {
            // Loud sources may add up past full scale, and converting an out-of-range float to
            // int16_t is undefined, so the clamp comes first.
            const float v = std::clamp(scratch[i] * scale[i & 1], -32768.0f, 32767.0f);
            // Rounded to nearest, halves away from zero.
            out[i] = int16_t(v < 0 ? v - 0.5f : v + 0.5f);
        }
    }
};

Mixer& mixer()
{
    static Mixer instance;
    return instance;
}

void sdl_callback(void*, Uint8* stream, int bytes)
{
    // A stereo frame of 16-bit samples is 4 bytes: 4096 bytes are 1024 frames.
    mixer().mix(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

// Keeps time without a device: sounds end when they would have ended.
void run_silent()
{
    Mixer& m = mixer();
    // Room for 4410 stereo frames, the most that one turn mixes.
    std::vector<int16_t> discard(2 * 4410);
    auto last = std::chrono::steady_clock::now();
    double owed = 0;
    while (!m.stopping) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        auto now = std::chrono::steady_clock::now();
        owed += std::chrono::duration<double>(now - last).count() * output_rate;
        last = now;
        // Only whole frames are mixed and the fraction is carried: of 441.7 owed, 441 are mixed
        // and 0.7 stays. After a long stall the backlog is worked off over several turns.
        int frames = std::min(int(owed), 4410);
        owed -= frames;
        bool virtual_clock;
        {
            std::lock_guard<std::recursive_mutex> hold(m.lock);
            virtual_clock = m.virtual_clock;
        }
        // Under the virtual clock the time owed is dropped, so switching back causes no burst of
        // catching up.
        if (frames > 0 && !virtual_clock)
            m.mix(discard.data(), frames);
    }
}

} // namespace

void add_source(const std::shared_ptr<Source>& source)
{
    Mixer& m = mixer();
    std::lock_guard<std::recursive_mutex> hold(m.lock);
    // A source listed twice would be mixed twice and run at double speed.
    if (std::find(m.sources.begin(), m.sources.end(), source) == m.sources.end())
        m.sources.push_back(source);
}

void remove_source(const Source* source)
{
    Mixer& m = mixer();
    std::lock_guard<std::recursive_mutex> hold(m.lock);
    m.sources.erase(std::remove_if(m.sources.begin(), m.sources.end(),
                                   [source](const std::shared_ptr<Source>& s) { return s.get() == source; }),
                    m.sources.end());
}

// With the virtual clock on, real time no longer drives the mixer; sources advance by the frames
// asked for through pull.
void use_virtual_clock(bool on)
{
    Mixer& m = mixer();
    std::lock_guard<std::recursive_mutex> hold(m.lock);
    m.virtual_clock = on;
    if (m.device)
        SDL_PauseAudioDevice(m.device, on ? 1 : 0);
}

void pull(int16_t* out, int frames)
{
    if (frames > 0)
        mixer().mix(out, frames);
}

bool open_output()
{
    Mixer& m = mixer();
    std::lock_guard<std::recursive_mutex> hold(m.lock);
    // Under the virtual clock nothing is opened: a later switch back opens.
    if (m.virtual_clock)
        return true;
    if (m.opened)
        return !m.silent;
    // Set before the attempt, so a failed opening is not tried again on later calls.
    m.opened = true;
    std::string why;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
    } else {
        SDL_AudioSpec want = {};
        want.freq = output_rate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &sdl_callback;
        SDL_AudioSpec have = {};
        // The final 0 allows no change of format: SDL converts if the hardware differs, so the
        // callback can rely on 16-bit stereo at output_rate.
        m.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        // SDL opens a device paused; this starts the callbacks.
        if (m.device)
            SDL_PauseAudioDevice(m.device, 0);
        else
            why = SDL_GetError();
    }
    if (!m.device) {
        m.silent = true;
        platform::log_line("Audio: no output device (" + why + "); the game runs without sound");
        // The new thread needs the lock held here, so it waits until this call returns.
        m.silent_thread = std::thread(&run_silent);
    }
    return !m.silent;
}

bool output_is_silent()
{
    Mixer& m = mixer();
    std::lock_guard<std::recursive_mutex> hold(m.lock);
    return m.silent;
}

// Keeps the mixer out for as long as the object lives. Buffer methods call add_source and
// remove_source inside it, which lock again.
Hold::Hold()
{
    mixer().lock.lock();
}

Hold::~Hold()
{
    mixer().lock.unlock();
}

} // namespace platform::audio

MMRESULT waveOutGetVolume(HWAVEOUT, LPDWORD volume)
{
    if (!volume)
        return MMSYSERR_INVALPARAM;
    platform::audio::Hold hold;
    *volume = platform::audio::mixer().wave_volume;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT, DWORD volume)
{
    platform::audio::Hold hold;
    // Takes effect with the next block mixed.
    platform::audio::mixer().wave_volume = volume;
    return MMSYSERR_NOERROR;
}
