/*
 * Keeps two tables: sample buffers under sound ids, and slots for the instances that play them.
 * Loading fills a buffer; GetSoundInstance duplicates it into a free slot and hands over the id's
 * base pan and volume; Update then advances the fades. Slots are reclaimed lazily, when a new
 * instance or the channel statistics are asked for. A null device is the "sound off" state, in
 * which loads succeed and instances are silent. One lock guards loading and releasing of buffers
 * across threads.
 */
#include "kiln/sound/DSoundManager.h"

#include "kiln/base/PathUtils.h"
#include "kiln/sound/SoundLog.h"

#include "dsound.h"
#include "win/library.h"
#include "windows.h"

#include <mutex>

namespace Kiln {

std::recursive_mutex& SoundLoadLock()
{
    // Loads run on loader threads too; LoadSound holds it across LoadSoundAt
    // and ReleaseSound, hence recursive.
    static std::recursive_mutex lock;
    return lock;
}

namespace {

const char* DuplicateErrorText(HRESULT result)
{
    switch (result) {
    case DSERR_OUTOFMEMORY:
        return "DSERR_OUTOFMEMORY";
    case DSERR_INVALIDPARAM:
        return "DSERR_INVALIDPARAM";
    case DSERR_ALLOCATED:
        return "DSERR_ALLOCATED";
    case DSERR_INVALIDCALL:
        return "DSERR_INVALIDCALL";
    case DSERR_UNINITIALIZED:
        return "DSERR_UNINITIALIZED";
    default:
        return "unknown error";
    }
}

// Ids run from 0 to 511; the table accesses below rely on this check.
bool ValidId(int id)
{
    return id >= 0 && id < DSoundManager::kMaxSounds;
}

} // namespace

DSoundManager::DSoundManager(HWND window, bool useFMod) : mUseFMod(useFMod)
{
    // The array has no initializer in the class, so it must be filled before any return below.
    for (double& volume : mBaseVolumes)
        volume = 1.0;
    mCacheFolder = AppDataFolderPath() + "cached";
    if (!window)
        return;
    mLibrary = LoadLibraryA("dsound.dll");
    auto create = mLibrary
                      ? reinterpret_cast<DirectSoundCreateProc>(GetProcAddress(mLibrary, "DirectSoundCreate"))
                      : nullptr;
    // The library handle is kept even on failure; the destructor frees it.
    if (!create || FAILED(create(nullptr, &mDevice, nullptr))) {
        mDevice = nullptr;
        LogSoundLine("Sound: no DirectSound device; sounds are off");
        return;
    }
    if (mUseFMod) {
        mFMod = FMOD_INSTANCE::Take();
        if (mFMod) {
            mFMod->FSOUND_SetHWND(window);
            mFMod->FSOUND_SetBufferSize(200);
            mFMod->FSOUND_Init(44100, 64, 2);
        } else {
            FMOD_INSTANCE::Drop();
            // LoadSoundAt and the destructor use mFMod on the strength of this flag, so it must
            // not stay set while the pointer is null.
            mUseFMod = false;
        }
    }
    // DirectSound lets the primary buffer's format be set from the priority level up, so after
    // falling back to the normal level the rest is skipped. The device stays usable.
    if (FAILED(mDevice->SetCooperativeLevel(window, DSSCL_PRIORITY))) {
        mDevice->SetCooperativeLevel(window, DSSCL_NORMAL);
        return;
    }
    DSBUFFERDESC description = {};
    description.dwSize = sizeof description;
    description.dwFlags = DSBCAPS_PRIMARYBUFFER;
    if (SUCCEEDED(mDevice->CreateSoundBuffer(&description, &mPrimaryBuffer, nullptr))) {
        // Two channels of 16 bits make 4 bytes a frame, and 44100 frames make 176400 bytes a
        // second.
        WAVEFORMATEX format = {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
        mPrimaryBuffer->SetFormat(&format);
    } else {
        mPrimaryBuffer = nullptr;
    }
}

DSoundManager::~DSoundManager()
{
    // Everything made by the device goes before the device: first the instances with their
    // duplicates, then the source buffers and the primary buffer. The library is freed last, since
    // the code of those objects lives in it.
    ReleaseChannels();
    ReleaseSounds();
    if (mPrimaryBuffer)
        mPrimaryBuffer->Release();
    if (mDevice) {
        if (mUseFMod)
            mFMod->FSOUND_Close();
        mDevice->Release();
        if (mUseFMod)
            FMOD_INSTANCE::Drop();
    }
    if (mLibrary)
        FreeLibrary(mLibrary);
}

bool DSoundManager::Initialized()
{
    return mDevice != nullptr;
}

int DSoundManager::LoadSound(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> hold(SoundLoadLock());
    for (int id = 0; id < kMaxSounds; ++id) {
        // Unused ids have an empty name, so an empty request must not match one of them.
        if (!name.empty() && mNames[id] == name)
            return id;
    }
    // Ids are given out from 511 down while GetFreeSoundId searches from 0 up, which keeps the two
    // apart until the table is nearly full. Without a device no buffer is filled, so the answer is
    // 511 each time.
    for (int id = kMaxSounds - 1; id >= 0; --id) {
        if (!mBuffers[id])
            return LoadSoundAt(id, name) ? id : -1;
    }
    return -1;
}

void DSoundManager::ReleaseSound(int id)
{
    std::lock_guard<std::recursive_mutex> hold(SoundLoadLock());
    if (!ValidId(id))
        return;
    if (mBuffers[id]) {
        mBuffers[id]->Release();
        mBuffers[id] = nullptr;
    }
    // With the name gone LoadSound can no longer return this id as already loaded. The base volume
    // and pan stay and apply to the next sound put here.
    mNames[id].clear();
}

float DSoundManager::GetSoundLength(int id)
{
    if (!ValidId(id) || !mBuffers[id])
        return 0;
    WAVEFORMATEX format = {};
    mBuffers[id]->GetFormat(&format, sizeof format, nullptr);
    return format.nAvgBytesPerSec ? float(mByteLengths[id]) / float(format.nAvgBytesPerSec) : 0.0f;
}

uint32_t DSoundManager::GetSoundByteLength(int id)
{
    return ValidId(id) && mBuffers[id] ? mByteLengths[id] : 0;
}

void DSoundManager::SetVolume(double volume)
{
    mVolume = volume;
    // Instances read the manager's volume when they apply their own, so those already playing need
    // a push.
    for (DSoundInstance* instance : mChannels) {
        if (instance)
            instance->ApplyVolume();
    }
}

bool DSoundManager::SetBaseVolume(int id, double volume)
{
    if (!ValidId(id))
        return false;
    // Takes effect for instances made later; existing ones keep the value they were given.
    mBaseVolumes[id] = volume;
    return true;
}

bool DSoundManager::SetBasePan(int id, int pan)
{
    if (!ValidId(id))
        return false;
    mBasePans[id] = pan;
    return true;
}

void DSoundManager::DeleteReleasedInstances()
{
    // Deleting ends the life of pointers that GetSoundInstance returned, so a caller must not use
    // an instance once it is released.
    for (DSoundInstance*& instance : mChannels) {
        if (instance && instance->IsReleased()) {
            delete instance;
            instance = nullptr;
        }
    }
}

int DSoundManager::TakeFreeChannel()
{
    const uint32_t now = GetTickCount();
    // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFF00 to 500 it gives
    // 756. The full sweep runs at most about once a second; between sweeps the loop below frees
    // just the first finished slot it needs.
    if (now - mLastCleanup > 1000) {
        DeleteReleasedInstances();
        mLastCleanup = now;
    }
    for (int slot = 0; slot < kMaxChannels; ++slot) {
        if (!mChannels[slot])
            return slot;
        if (mChannels[slot]->IsReleased()) {
            delete mChannels[slot];
            mChannels[slot] = nullptr;
            return slot;
        }
    }
    return -1;
}

SoundInstance* DSoundManager::GetSoundInstance(int id)
{
    if (!ValidId(id))
        return nullptr;
    // The slot comes back empty and is filled only after the duplicate succeeds, so a failure
    // leaves it free. The manager keeps ownership of the instance it returns.
    const int slot = TakeFreeChannel();
    if (slot < 0)
        return nullptr;
    DSoundInstance* instance = nullptr;
    if (mDevice) {
        if (!mBuffers[id])
            return nullptr;
        IDirectSoundBuffer* duplicate = nullptr;
        const HRESULT result = mDevice->DuplicateSoundBuffer(mBuffers[id], &duplicate);
        if (FAILED(result) || !duplicate) {
            // The sound does not play; the game goes on.
            LogSoundLine(std::string("Sound: cannot duplicate the buffer of \"") + mNames[id] +
                         "\": " + DuplicateErrorText(result));
            return nullptr;
        }
        instance = new DSoundInstance(this, mBuffers[id], duplicate, mByteLengths[id]);
    } else {
        instance = new DSoundInstance(this, nullptr, nullptr, 0);
    }
    mChannels[slot] = instance;
    instance->SetBasePan(mBasePans[id]);
    instance->SetBaseVolume(mBaseVolumes[id]);
    return instance;
}

void DSoundManager::ReleaseSounds()
{
    std::lock_guard<std::recursive_mutex> hold(SoundLoadLock());
    for (IDirectSoundBuffer*& buffer : mBuffers) {
        if (buffer) {
            buffer->Release();
            buffer = nullptr;
        }
    }
}

void DSoundManager::ReleaseChannels()
{
    for (DSoundInstance*& instance : mChannels) {
        delete instance;
        instance = nullptr;
    }
}

double DSoundManager::GetMasterVolume()
{
    DWORD value = 0;
    if (waveOutGetVolume(nullptr, &value) != MMSYSERR_NOERROR)
        return 0;
    // The low word is the left channel; the right one is not consulted.
    return double(value & 0xFFFF) / 65535.0;
}

void DSoundManager::SetMasterVolume(double volume)
{
    // Both channels get the same level: 0.5 becomes 0x7FFF, sent as 0x7FFF7FFF.
    const DWORD channel = DWORD(volume * 65535.0) & 0xFFFF;
    waveOutSetVolume(nullptr, channel | (channel << 16));
}

void DSoundManager::Update()
{
    for (DSoundInstance* instance : mChannels) {
        if (instance)
            instance->UpdateFade();
    }
}

void DSoundManager::SetCooperativeWindow(HWND window, bool)
{
    if (mDevice)
        mDevice->SetCooperativeLevel(window, DSSCL_NORMAL);
}

void DSoundManager::StopAllSounds()
{
    for (DSoundInstance* instance : mChannels) {
        if (!instance)
            continue;
        // Stop clears the flag. Without putting it back, stopped auto-release sounds would hold
        // their slots until released by hand.
        const bool autoRelease = instance->GetAutoRelease();
        instance->Stop();
        instance->SetAutoRelease(autoRelease);
    }
}

int DSoundManager::GetFreeSoundId()
{
    for (int id = 0; id < kMaxSounds; ++id) {
        if (!mBuffers[id])
            return id;
    }
    return -1;
}

int DSoundManager::GetNumSounds()
{
    int count = 0;
    for (IDirectSoundBuffer* buffer : mBuffers)
        count += buffer ? 1 : 0;
    return count;
}

void DSoundManager::GetChannelStats(int& all, int& free, int& playing)
{
    // Sweeping first makes finished sounds count as free. With five slots still taken and three of
    // them playing, the results are 32, 27 and 3.
    DeleteReleasedInstances();
    all = kMaxChannels;
    free = kMaxChannels;
    playing = 0;
    for (DSoundInstance* instance : mChannels) {
        if (!instance)
            continue;
        --free;
        playing += instance->IsPlaying() ? 1 : 0;
    }
}

std::string DSoundManager::GetSoundName(int id)
{
    return ValidId(id) ? mNames[id] : std::string();
}

bool DSoundManager::QueueFadeOut(int id, bool flag, double step)
{
    if (!ValidId(id))
        return false;
    mFades.emplace(id, FadeRecord{id, flag, -step});
    return true;
}

} // namespace Kiln
