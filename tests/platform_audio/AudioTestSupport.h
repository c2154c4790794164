#pragma once
// Sine buffers and measurements on mixed output for the mixer's tests.

#include "dsound.h"
#include "win/audio_mixer.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace audio_test {

// 16-bit PCM of a sine: amplitude 0..1 of full scale, frequency in Hz, at the
// given sample rate; every channel the same.
inline std::vector<int16_t> sine(double amplitude, double hz, int rate, int frames, int channels)
{
    std::vector<int16_t> out(size_t(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2 * M_PI * hz * i / rate);
        for (int c = 0; c < channels; ++c)
            out[size_t(i) * channels + c] = int16_t(std::lrint(v * 32767.0));
    }
    return out;
}

// A static buffer filled with the samples.
inline IDirectSoundBuffer* make_buffer(IDirectSound* device, const std::vector<int16_t>& samples, int rate,
                                       int channels)
{
    WAVEFORMATEX format = {
        WAVE_FORMAT_PCM, WORD(channels), DWORD(rate), DWORD(rate * 2 * channels), WORD(2 * channels), 16, 0};
    DSBUFFERDESC description = {sizeof(DSBUFFERDESC), DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN,
                                DWORD(samples.size() * 2), 0, &format};
    IDirectSoundBuffer* buffer = nullptr;
    if (FAILED(device->CreateSoundBuffer(&description, &buffer, nullptr)))
        return nullptr;
    void* data = nullptr;
    DWORD bytes = 0;
    buffer->Lock(0, description.dwBufferBytes, &data, &bytes, nullptr, nullptr, 0);
    std::memcpy(data, samples.data(), bytes);
    buffer->Unlock(data, bytes, nullptr, 0);
    return buffer;
}

// Mixed output frames (interleaved stereo).
inline std::vector<int16_t> pull(int frames)
{
    std::vector<int16_t> out(size_t(frames) * 2);
    platform::audio::pull(out.data(), frames);
    return out;
}

// The peak magnitude of one channel (0 left, 1 right) over full scale.
inline double peak(const std::vector<int16_t>& stereo, int channel)
{
    int best = 0;
    for (size_t i = size_t(channel); i < stereo.size(); i += 2)
        best = std::max(best, std::abs(int(stereo[i])));
    return best / 32767.0;
}

// Rising zero crossings of one channel per second of output.
inline double frequency(const std::vector<int16_t>& stereo, int channel)
{
    int crossings = 0;
    for (size_t i = size_t(channel) + 2; i < stereo.size(); i += 2) {
        if (stereo[i - 2] < 0 && stereo[i] >= 0)
            ++crossings;
    }
    return crossings * double(platform::audio::output_rate) / double(stereo.size() / 2);
}

} // namespace audio_test
