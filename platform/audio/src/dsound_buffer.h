#pragma once
// A secondary sound buffer: shared PCM samples with its own play state. It is
// a mixer source while it plays.

#include "dsound.h"
#include "win/audio_mixer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::audio {

struct Samples
{
    std::vector<uint8_t> bytes;
    WAVEFORMATEX format = {};
};

class SoundBuffer final : public IDirectSoundBuffer
{
public:
    // primary: the output's buffer, which only holds a format.
    SoundBuffer(std::shared_ptr<Samples> samples, bool primary);

    HRESULT WINAPI QueryInterface(REFIID riid, void** object) override;
    ULONG WINAPI AddRef() override;
    ULONG WINAPI Release() override;
    HRESULT WINAPI GetFormat(LPWAVEFORMATEX format, DWORD size, LPDWORD written) override;
    HRESULT WINAPI GetFrequency(LPDWORD frequency) override;
    HRESULT WINAPI GetStatus(LPDWORD status) override;
    HRESULT WINAPI GetVolume(LONG* volume) override;
    HRESULT WINAPI GetPan(LONG* pan) override;
    HRESULT WINAPI GetCurrentPosition(LPDWORD play, LPDWORD write) override;
    HRESULT WINAPI Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2,
                        LPDWORD bytes2, DWORD flags) override;
    HRESULT WINAPI Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) override;
    HRESULT WINAPI Play(DWORD reserved1, DWORD priority, DWORD flags) override;
    HRESULT WINAPI Stop() override;
    HRESULT WINAPI SetCurrentPosition(DWORD position) override;
    HRESULT WINAPI SetFormat(const WAVEFORMATEX* format) override;
    HRESULT WINAPI SetFrequency(DWORD frequency) override;
    HRESULT WINAPI SetVolume(LONG volume) override;
    HRESULT WINAPI SetPan(LONG pan) override;

    const std::shared_ptr<Samples>& samples() const { return samples_; }

private:
    class Voice;
    ~SoundBuffer();

    std::atomic<ULONG> references_{1};
    std::shared_ptr<Samples> samples_;
    bool primary_;
    // The play state the mixer reads, under the mixer's lock.
    std::shared_ptr<Voice> voice_;
};

} // namespace platform::audio
