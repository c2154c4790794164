// The mixer next to a plain loop that adds and clamps the same samples, and
// the sound manager's Ogg Vorbis loading next to libvorbisfile alone.

#include "BenchCommon.h"

#include "kiln/sound/DSoundManager.h"

#include "dsound.h"
#include "win/audio_mixer.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

constexpr int kVoices = 32;
// One second of sound at 44,100 frames a second; a stereo frame is two 16-bit samples, 4 bytes.
constexpr int kFrames = 44100;

// Sets up 32 looping stereo voices through the DirectSound interface, then times pulling one
// second of their mix. The reference adds the same source arrays without volume or pan.
void mixing()
{
    platform::audio::use_virtual_clock(true);
    IDirectSound* device = nullptr;
    DirectSoundCreate(nullptr, &device, nullptr);
    std::vector<std::vector<int16_t>> sources(kVoices);
    std::vector<IDirectSoundBuffer*> buffers;
    for (int v = 0; v < kVoices; ++v) {
        sources[v].resize(size_t(kFrames) * 2);
        // Each voice gets its own pitch through the factor v + 1. With an amplitude of 3000, 32
        // voices could add up to 96,000, beyond the 16-bit range, which is why the mix has to be
        // clamped.
        for (int i = 0; i < kFrames * 2; ++i)
            sources[v][size_t(i)] = int16_t(3000 * std::sin(0.01 * (v + 1) * i));
        // The sizes must agree: 2 channels of 16 bits make 4 bytes a frame, and 44,100 * 4 =
        // 176,400 bytes a second.
        WAVEFORMATEX format = {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
        DSBUFFERDESC description = {sizeof description, DSBCAPS_STATIC, DWORD(kFrames * 4), 0, &format};
        IDirectSoundBuffer* buffer = nullptr;
        device->CreateSoundBuffer(&description, &buffer, nullptr);
        void* data = nullptr;
        DWORD bytes = 0;
        // Locking from offset 0 over the full length cannot wrap round the end, so no second
        // region is asked for.
        buffer->Lock(0, kFrames * 4, &data, &bytes, nullptr, nullptr, 0);
        std::memcpy(data, sources[v].data(), bytes);
        buffer->Unlock(data, bytes, nullptr, 0);
        // DirectSound counts in hundredths of a decibel, so this is 3 dB down.
        buffer->SetVolume(-300);
        // Spreads the voices from -1600 on the left to 1500 on the right; voice 16 sits in the
        // middle.
        buffer->SetPan(v * 100 - 1600);
        // A round uses up the whole second of a buffer, so the voices must loop to be still
        // sounding in the next one.
        buffer->Play(0, 0, DSBPLAY_LOOPING);
        buffers.push_back(buffer);
    }
    std::vector<int16_t> out(size_t(kFrames) * 2);
    const double ours = bench::best_seconds([&] {
        platform::audio::pull(out.data(), kFrames);
        bench::keep(out[0]);
    });
    const double reference = bench::best_seconds([&] {
        // Sums in 32 bits, so clamping happens once, after the last voice, and a passing peak is
        // not cut off.
        std::vector<int32_t> sum(size_t(kFrames) * 2, 0);
        for (const auto& source : sources)
            for (size_t i = 0; i < sum.size(); ++i)
                sum[i] += source[i];
        for (size_t i = 0; i < sum.size(); ++i)
            out[i] = int16_t(std::clamp(sum[i], -32768, 32767));
        bench::keep(out[0]);
    });
    bench::report("mix_32_voices_1s", ours, reference);
    // The buffers go before the device that created them.
    for (IDirectSoundBuffer* buffer : buffers)
        buffer->Release();
    device->Release();
}

// Needs a sound from the system's theme and prints a note instead of failing when it is not
// installed.
void ogg_loading()
{
    const std::filesystem::path source = "/usr/share/sounds/freedesktop/stereo/alarm-clock-elapsed.oga";
    if (!std::filesystem::exists(source)) {
        std::printf("ogg_load skipped: %s is missing (sound-theme-freedesktop)\n", source.c_str());
        return;
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_kiln_sound";
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / "alarm.ogg";
    // Copied under an .ogg name because the manager is given the path without an extension. A copy
    // left by an earlier run is overwritten.
    std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing);
    Kiln::DSoundManager manager(reinterpret_cast<HWND>(uintptr_t(1)), false);
    // An absolute name: decoded every time, never taken from the cache.
    const std::string name = (folder / "alarm").string();
    const double ours = bench::best_seconds([&] { bench::keep(manager.LoadSoundAt(0, name)); });
    // Read after the timed loads, since the slot must be filled before its length is known. The
    // reference then decodes up to the same number of bytes.
    std::vector<char> pcm(manager.GetSoundByteLength(0));
    const double reference = bench::best_seconds([&] {
        OggVorbis_File file;
        ov_fopen(copy.c_str(), &file);
        size_t at = 0;
        int section = 0;
        long n;
        // ov_read may return fewer bytes than asked, so the loop goes on from the new position
        // until the buffer is full or a result of 0 (end) or below (error) stops it. The arguments
        // ask for little-endian, signed 16-bit samples.
        while (at < pcm.size() &&
               (n = ov_read(&file, pcm.data() + at, int(pcm.size() - at), 0, 2, 1, &section)) > 0)
            at += size_t(n);
        ov_clear(&file);
        bench::keep(pcm[0]);
    });
    bench::report("ogg_load", ours, reference);
    std::filesystem::remove_all(folder);
}

} // namespace

int main()
{
    mixing();
    ogg_loading();
    return 0;
}
