#pragma once
// The DirectSound interfaces the sound manager calls, with their flags and
// result codes. On Linux the device is our own software mixer
// (platform/audio): buffers hold PCM in memory and are mixed, resampled,
// attenuated and panned into one 16-bit stereo 44.1 kHz output over SDL2
// audio, or into a silent output when no audio device can be opened.

#include "win/types.h"
#include "win/unknown.h"

#define WAVE_FORMAT_PCM 1

#pragma pack(push, 1)
// The 18-byte wave format record.
struct WAVEFORMATEX
{
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
typedef WAVEFORMATEX* LPWAVEFORMATEX;

struct DSBUFFERDESC
{
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
};

#define DSSCL_NORMAL 1
#define DSSCL_PRIORITY 2

#define DSBCAPS_PRIMARYBUFFER 0x00000001
#define DSBCAPS_STATIC 0x00000002
#define DSBCAPS_LOCSOFTWARE 0x00000008
#define DSBCAPS_CTRLFREQUENCY 0x00000020
#define DSBCAPS_CTRLPAN 0x00000040
#define DSBCAPS_CTRLVOLUME 0x00000080
#define DSBCAPS_GETCURRENTPOSITION2 0x00008000

#define DSBPLAY_LOOPING 0x00000001
#define DSBSTATUS_PLAYING 0x00000001
#define DSBSTATUS_LOOPING 0x00000004

#define DSBVOLUME_MIN (-10000)
#define DSBVOLUME_MAX 0
#define DSBPAN_LEFT (-10000)
#define DSBPAN_RIGHT 10000
#define DSBFREQUENCY_MIN 100
#define DSBFREQUENCY_MAX 100000

#define DS_OK S_OK
#define DSERR_ALLOCATED ((HRESULT)0x8878000AL)
#define DSERR_CONTROLUNAVAIL ((HRESULT)0x8878001EL)
#define DSERR_INVALIDPARAM E_INVALIDARG
#define DSERR_INVALIDCALL ((HRESULT)0x88780032L)
#define DSERR_GENERIC E_FAIL
#define DSERR_PRIOLEVELNEEDED ((HRESULT)0x88780046L)
#define DSERR_OUTOFMEMORY E_OUTOFMEMORY
#define DSERR_BADFORMAT ((HRESULT)0x88780064L)
#define DSERR_UNINITIALIZED ((HRESULT)0x887800AAL)
#define DSERR_NODRIVER ((HRESULT)0x88780078L)

struct IDirectSoundBuffer : IUnknown
{
    virtual HRESULT WINAPI GetFormat(LPWAVEFORMATEX format, DWORD size, LPDWORD written) = 0;
    virtual HRESULT WINAPI GetFrequency(LPDWORD frequency) = 0;
    virtual HRESULT WINAPI GetStatus(LPDWORD status) = 0;
    virtual HRESULT WINAPI GetVolume(LONG* volume) = 0;
    virtual HRESULT WINAPI GetPan(LONG* pan) = 0;
    // Play and write cursors in bytes.
    virtual HRESULT WINAPI GetCurrentPosition(LPDWORD play, LPDWORD write) = 0;
    // The first part is the whole requested range (a static buffer never wraps);
    // the second part is always empty.
    virtual HRESULT WINAPI Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2,
                                LPDWORD bytes2, DWORD flags) = 0;
    virtual HRESULT WINAPI Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) = 0;
    virtual HRESULT WINAPI Play(DWORD reserved1, DWORD priority, DWORD flags) = 0;
    virtual HRESULT WINAPI Stop() = 0;
    virtual HRESULT WINAPI SetCurrentPosition(DWORD position) = 0;
    // The primary buffer's format decides the output; a secondary buffer's is fixed.
    virtual HRESULT WINAPI SetFormat(const WAVEFORMATEX* format) = 0;
    // 100..100000 samples per second.
    virtual HRESULT WINAPI SetFrequency(DWORD frequency) = 0;
    // -10000..0 in hundredths of a decibel.
    virtual HRESULT WINAPI SetVolume(LONG volume) = 0;
    // -10000 (left only) .. 10000 (right only), hundredths of a decibel taken off the other side.
    virtual HRESULT WINAPI SetPan(LONG pan) = 0;

protected:
    ~IDirectSoundBuffer() = default;
};
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;

struct IDirectSound : IUnknown
{
    virtual HRESULT WINAPI CreateSoundBuffer(const DSBUFFERDESC* description, LPDIRECTSOUNDBUFFER* buffer,
                                             IUnknown* outer) = 0;
    // A new buffer over the same samples, with its own position, volume, pan
    // and frequency.
    virtual HRESULT WINAPI DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original,
                                                LPDIRECTSOUNDBUFFER* duplicate) = 0;
    virtual HRESULT WINAPI SetCooperativeLevel(HWND window, DWORD level) = 0;

protected:
    ~IDirectSound() = default;
};
typedef IDirectSound* LPDIRECTSOUND;

// Opens the output (SDL2 audio; a silent output, logged, when no device can
// be opened). Found by name in the built-in "dsound.dll" as well.
HRESULT WINAPI DirectSoundCreate(const GUID* device, LPDIRECTSOUND* sound, IUnknown* outer);
typedef HRESULT(WINAPI* DirectSoundCreateProc)(const GUID*, LPDIRECTSOUND*, IUnknown*);

// The system's wave-output volume, which scales the mixer's whole output:
// low word left, high word right, each 0..65535. The device handle is ignored
// (there is one output).
typedef void* HWAVEOUT;
typedef UINT MMRESULT;
#define MMSYSERR_NOERROR 0
#define MMSYSERR_INVALPARAM 11
MMRESULT waveOutGetVolume(HWAVEOUT device, LPDWORD volume);
MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume);
