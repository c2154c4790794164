// The DirectSound device: makes buffers over the mixer. Any number of devices
// may exist; they share the one output.

#include "dsound.h"
#include "dsound_buffer.h"
#include "win/audio_mixer.h"
#include "win/audio_module.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <new>

namespace platform::audio {
namespace {

// Buffers past this size are refused as out of memory rather than attempted.
constexpr DWORD max_buffer_bytes = 256u << 20;

// Holds little more than its cooperative level; buffers keep no link to the device, so they may
// outlive it.
class SoundDevice final : public IDirectSound
{
public:
    HRESULT WINAPI QueryInterface(REFIID, void** object) override
    {
        if (object)
            *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG WINAPI AddRef() override { return ++references_; }
    ULONG WINAPI Release() override
    {
        ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    // Checks the description, then builds the sample store and a buffer over it. The result
    // pointer is cleared once the arguments pass, so a later refusal leaves it null.
    HRESULT WINAPI CreateSoundBuffer(const DSBUFFERDESC* description, LPDIRECTSOUNDBUFFER* buffer,
                                     IUnknown* outer) override
    {
        if (!buffer || !description || outer)
            return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        auto samples = std::make_shared<Samples>();
        if (description->dwFlags & DSBCAPS_PRIMARYBUFFER) {
            // The primary buffer describes the output and stores no sound, so a size or a format
            // given here is an error.
            if (description->dwBufferBytes != 0 || description->lpwfxFormat)
                return DSERR_INVALIDPARAM;
            // The level starts at 0, so SetCooperativeLevel must have been called with
            // DSSCL_PRIORITY first.
            if (level_ != DSSCL_PRIORITY)
                return DSERR_PRIOLEVELNEEDED;
            // 16-bit stereo: 2 channels of 2 bytes make 4 bytes a frame, hence the rate times 4
            // for bytes per second.
            samples->format = {WAVE_FORMAT_PCM, 2, output_rate, output_rate * 4, 4, 16, 0};
            *buffer = new SoundBuffer(samples, true);
            return DS_OK;
        }
        const WAVEFORMATEX* format = description->lpwfxFormat;
        if (!format || format->wFormatTag != WAVE_FORMAT_PCM)
            return DSERR_BADFORMAT;
        // The mixer relies on these limits. The block size must agree with the rest: 16-bit stereo
        // has to say 4, 8-bit mono 1.
        if ((format->wBitsPerSample != 8 && format->wBitsPerSample != 16) || format->nChannels < 1 ||
            format->nChannels > 2 || format->nBlockAlign != format->nChannels * format->wBitsPerSample / 8 ||
            format->nSamplesPerSec < DSBFREQUENCY_MIN || format->nSamplesPerSec > DSBFREQUENCY_MAX)
            return DSERR_BADFORMAT;
        // Whole frames only: 10 bytes of a 4-byte format are refused.
        if (description->dwBufferBytes == 0 || description->dwBufferBytes % format->nBlockAlign != 0)
            return DSERR_INVALIDPARAM;
        if (description->dwBufferBytes > max_buffer_bytes)
            return DSERR_OUTOFMEMORY;
        try {
            samples->bytes.assign(description->dwBufferBytes, 0);
        } catch (const std::bad_alloc&) {
            return DSERR_OUTOFMEMORY;
        }
        samples->format = *format;
        // Only the plain PCM header is kept, so no extra format bytes may be announced.
        samples->format.cbSize = 0;
        *buffer = new SoundBuffer(samples, false);
        return DS_OK;
    }

    HRESULT WINAPI DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) override
    {
        if (!original || !duplicate)
            return DSERR_INVALIDPARAM;
        *duplicate = nullptr;
        // The cast is unchecked: the original must be a buffer made by this library.
        auto* source = static_cast<SoundBuffer*>(original);
        // Primary buffers have no bytes, while secondary ones cannot be created empty, so this
        // refuses just the primary.
        if (source->samples()->bytes.empty())
            return DSERR_INVALIDCALL;
        *duplicate = new SoundBuffer(source->samples(), false);
        // Both buffers now read and write the same samples, but the new one has its own position,
        // volume, pan and frequency, starting at the defaults.
        return DS_OK;
    }

    HRESULT WINAPI SetCooperativeLevel(HWND, DWORD level) override
    {
        if (level != DSSCL_NORMAL && level != DSSCL_PRIORITY)
            return DSERR_INVALIDPARAM;
        level_ = level;
        return DS_OK;
    }

private:
    ~SoundDevice() = default;
    std::atomic<ULONG> references_{1};
    DWORD level_ = 0;
};

} // namespace

FARPROC dsound_export(const char* name)
{
    // Looks an entry point up by its exact, case-sensitive name; other names give null.
    if (std::strcmp(name, "DirectSoundCreate") == 0)
        return reinterpret_cast<FARPROC>(&DirectSoundCreate);
    return nullptr;
}

} // namespace platform::audio

HRESULT WINAPI DirectSoundCreate(const GUID* device, LPDIRECTSOUND* sound, IUnknown* outer)
{
    if (!sound || outer)
        return DSERR_INVALIDPARAM;
    *sound = nullptr;
    // There is just the default output, so a request for a particular device fails.
    if (device)
        return DSERR_NODRIVER;
    // The result is not needed: without a device the mixer still keeps time, so the sound object
    // works either way.
    platform::audio::open_output();
    *sound = new platform::audio::SoundDevice();
    return DS_OK;
}
