// Secondary buffers mix themselves: linear interpolation from the buffer's
// frequency to the output rate, the volume as hundredths of a decibel, the
// pan as attenuation of the opposite side.

#include "dsound_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::audio {

// The part of a buffer the mixer reads; owned jointly by the buffer and, while
// it plays, by the mixer's source list.
class SoundBuffer::Voice : public Source
{
public:
    // The argument has been moved into the member before the body runs, so the body must say
    // this->samples; the bare name is the emptied parameter.
    explicit Voice(std::shared_ptr<Samples> samples) : samples(std::move(samples))
    {
        frequency = this->samples->format.nSamplesPerSec;
    }

    std::shared_ptr<Samples> samples;
    // Fractional, so that a resampled voice keeps its place between two frames from one mix call
    // to the next.
    double position = 0; // in frames
    DWORD frequency = 0;
    LONG volume = 0;
    LONG pan = 0;
    bool playing = false;
    bool looping = false;

    // At the output rate: whole frames, no interpolation, runs up to the end.
    void mix_unresampled(float* stereo, int frames, size_t total, float left, float right)
    {
        // The samples are stored as bytes; may_alias lets the loops read them as 16-bit values
        // without breaking the aliasing rules.
        typedef int16_t __attribute__((may_alias)) sample16;
        const auto* data = reinterpret_cast<const sample16*>(samples->bytes.data());
        const int channels = samples->format.nChannels;
        int i = 0;
        while (i < frames) {
            size_t at = size_t(position);
            // At the end a one-shot voice stops and rewinds, leaving the rest of the output as it
            // was; a looping one goes on from frame 0.
            if (at >= total) {
                if (!looping) {
                    playing = false;
                    position = 0;
                    return;
                }
                at = 0;
            }
            // The longest stretch without a wrap. With 100 frames wanted and the voice at 70 of
            // 90, the first run is 20 frames and a looping voice then takes 80 from the start.
            const size_t run = std::min(size_t(frames - i), total - at);
            const sample16* p = data + at * size_t(channels);
            float* out = stereo + size_t(i) * 2;
            if (channels == 2) {
                for (size_t k = 0; k < run; ++k) {
                    out[k * 2] += float(p[k * 2]) * left;
                    out[k * 2 + 1] += float(p[k * 2 + 1]) * right;
                }
            } else {
                for (size_t k = 0; k < run; ++k) {
                    out[k * 2] += float(p[k]) * left;
                    out[k * 2 + 1] += float(p[k]) * right;
                }
            }
            // This may equal total; the check at the top of the loop deals with it on the next
            // turn or in the next call.
            position = double(at + run);
            i += int(run);
        }
    }

    // Adds the voice to the accumulators, which other sources share, so it must not overwrite
    // them. The caller holds the mixer's lock, under which the setters change the play state.
    void mix(float* stereo, int frames) override
    {
        const WAVEFORMATEX& f = samples->format;
        const int channels = f.nChannels;
        const int bytes_per_sample = f.wBitsPerSample / 8;
        const int align = channels * bytes_per_sample;
        // A zero align would divide by zero below, and the sample reader knows just 8 and 16 bits.
        if (!playing || align == 0 || (bytes_per_sample != 1 && bytes_per_sample != 2))
            return;
        const size_t total = samples->bytes.size() / size_t(align);
        if (total == 0) {
            playing = false;
            return;
        }
        // Amplitude is 10^(dB/20), hence 2000 for hundredths: -600 gives about 0.5 and -2000 gives
        // 0.1. The minimum volume is made exact silence.
        float gain = volume <= DSBVOLUME_MIN ? 0.0f : float(std::pow(10.0, volume / 2000.0));
        float left = gain;
        float right = gain;
        if (pan > 0)
            left *= pan >= DSBPAN_RIGHT ? 0.0f : float(std::pow(10.0, -pan / 2000.0));
        else if (pan < 0)
            right *= pan <= DSBPAN_LEFT ? 0.0f : float(std::pow(10.0, pan / 2000.0));
        // Source frames per output frame: a buffer at half the output rate advances by 0.5, so
        // each of its frames spans two output frames.
        const double step = double(frequency) / output_rate;
        const uint8_t* data = samples->bytes.data();
        // The position must be whole too: a voice left at 10.5 by an earlier frequency still needs
        // interpolation. The division by 32768 goes into the gains because the fast loops add raw
        // sample values.
        if (frequency == DWORD(output_rate) && bytes_per_sample == 2 && position == std::floor(position)) {
            mix_unresampled(stereo, frames, total, left / 32768.0f, right / 32768.0f);
            return;
        }
        // Scales a sample to about -1..1. 8-bit PCM is unsigned with its middle at 128, so 0
        // becomes -1 and 128 becomes 0.
        auto sample = [&](size_t frame, int channel) -> float {
            const uint8_t* p = data + frame * size_t(align) + size_t(channel * bytes_per_sample);
            if (bytes_per_sample == 1)
                return (float(*p) - 128.0f) / 128.0f;
            int16_t v;
            std::memcpy(&v, p, 2);
            return float(v) / 32768.0f;
        };
        for (int i = 0; i < frames; ++i) {
            if (position >= double(total)) {
                if (!looping) {
                    playing = false;
                    position = 0;
                    return;
                }
                // The remainder keeps the fraction, so a loop has no jump in phase: 100.5 in a
                // buffer of 100 frames becomes 0.5.
                position = std::fmod(position, double(total));
            }
            size_t a = size_t(position);
            size_t b = a + 1;
            // The last frame blends into the first when looping; otherwise it is its own
            // neighbour, which avoids a read past the end.
            if (b >= total)
                b = looping ? 0 : a;
            // At position 2.25 the result is 0.75 of frame 2 plus 0.25 of frame 3.
            float t = float(position - double(a));
            for (int c = 0; c < 2; ++c) {
                int ch = channels == 1 ? 0 : c;
                float v = sample(a, ch) * (1.0f - t) + sample(b, ch) * t;
                stereo[i * 2 + c] += v * (c == 0 ? left : right);
            }
            position += step;
        }
    }
};

// The voice is built from samples_, which is declared before voice_ and so is already set; the
// parameter itself has been moved from.
SoundBuffer::SoundBuffer(std::shared_ptr<Samples> samples, bool primary)
    : samples_(std::move(samples)), primary_(primary), voice_(std::make_shared<Voice>(samples_))
{
}

SoundBuffer::~SoundBuffer()
{
    // The mixer's list holds its own reference, so a playing voice would go on sounding after its
    // buffer was gone.
    remove_source(voice_.get());
}

HRESULT WINAPI SoundBuffer::QueryInterface(REFIID, void** object)
{
    if (object)
        *object = nullptr;
    return E_NOINTERFACE;
}

ULONG WINAPI SoundBuffer::AddRef()
{
    return ++references_;
}

ULONG WINAPI SoundBuffer::Release()
{
    // The count is kept in a local because no member may be touched after the delete.
    ULONG left = --references_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT WINAPI SoundBuffer::GetFormat(LPWAVEFORMATEX format, DWORD size, LPDWORD written)
{
    // A null format asks just for the size needed.
    if (!format) {
        if (!written)
            return DSERR_INVALIDPARAM;
        *written = sizeof(WAVEFORMATEX);
        return DS_OK;
    }
    DWORD n = size < sizeof(WAVEFORMATEX) ? size : DWORD(sizeof(WAVEFORMATEX));
    std::memcpy(format, &samples_->format, n);
    if (written)
        *written = n;
    return DS_OK;
}

HRESULT WINAPI SoundBuffer::GetFrequency(LPDWORD frequency)
{
    if (!frequency)
        return DSERR_INVALIDPARAM;
    Hold hold;
    *frequency = voice_->frequency;
    return DS_OK;
}

HRESULT WINAPI SoundBuffer::GetStatus(LPDWORD status)
{
    if (!status)
        return DSERR_INVALIDPARAM;
    Hold hold;
    *status = (voice_->playing ? DSBSTATUS_PLAYING : 0) |
              (voice_->playing && voice_->looping ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
}

HRESULT WINAPI SoundBuffer::GetVolume(LONG* volume)
{
    if (!volume)
        return DSERR_INVALIDPARAM;
    Hold hold;
    *volume = voice_->volume;
    return DS_OK;
}

HRESULT WINAPI SoundBuffer::GetPan(LONG* pan)
{
    if (!pan)
        return DSERR_INVALIDPARAM;
    Hold hold;
    *pan = voice_->pan;
    return DS_OK;
}

HRESULT WINAPI SoundBuffer::GetCurrentPosition(LPDWORD play, LPDWORD write)
{
    Hold hold;
    // The fraction is dropped before scaling, so the offset falls on a frame: 10.7 with 4-byte
    // frames gives 40.
    DWORD bytes = DWORD(voice_->position) * samples_->format.nBlockAlign;
    if (play)
        *play = bytes;
    if (write)
        *write = bytes;
    return DS_OK;
}

HRESULT WINAPI SoundBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2,
                                 LPDWORD bytes2, DWORD)
{
    if (primary_)
        return DSERR_INVALIDCALL;
    if (!part1 || !bytes1)
        return DSERR_INVALIDPARAM;
    const size_t size = samples_->bytes.size();
    // Written as a subtraction because offset + bytes could wrap around in 32 bits. A range past
    // the end is refused, not split, so the second part is always empty.
    if (offset > size || bytes > size - offset)
        return DSERR_INVALIDPARAM;
    *part1 = samples_->bytes.data() + offset;
    *bytes1 = bytes;
    if (part2)
        *part2 = nullptr;
    if (bytes2)
        *bytes2 = 0;
    return DS_OK;
}

HRESULT WINAPI SoundBuffer::Unlock(LPVOID part1, DWORD bytes1, LPVOID, DWORD)
{
    if (primary_)
        return DSERR_INVALIDCALL;
    auto* begin = reinterpret_cast<uint8_t*>(part1);
    uint8_t* data = samples_->bytes.data();
    // The data was written straight into the samples, so there is nothing to copy back; the range
    // is just checked.
    if (!part1 || begin < data || size_t(begin - data) + bytes1 > samples_->bytes.size())
        return DSERR_INVALIDPARAM;
    return DS_OK;
}

HRESULT WINAPI SoundBuffer::Play(DWORD, DWORD, DWORD flags)
{
    if (primary_)
        return DS_OK;
    Hold hold;
    // Playback goes on from the current position. Calling this on a playing buffer just changes
    // the loop flag, since add_source ignores a voice already listed.
    voice_->playing = true;
    voice_->looping = (flags & DSBPLAY_LOOPING) != 0;
    add_source(voice_);
    return DS_OK;
}

HRESULT WINAPI SoundBuffer::Stop()
{
    Hold hold;
    // The position is kept, so a later Play resumes here.
    voice_->playing = false;
    remove_source(voice_.get());
    return DS_OK;
}

HRESULT WINAPI SoundBuffer::SetCurrentPosition(DWORD position)
{
    if (primary_)
        return DSERR_INVALIDCALL;
    const DWORD align = samples_->format.nBlockAlign;
    if (align == 0 || position > samples_->bytes.size())
        return DSERR_INVALIDPARAM;
    Hold hold;
    // Integer division rounds down to a whole frame: byte 10 with 4-byte frames is frame 2.
    voice_->position = double(position / align);
    return DS_OK;
}

HRESULT WINAPI SoundBuffer::SetFormat(const WAVEFORMATEX* format)
{
    if (!primary_)
        return DSERR_INVALIDCALL;
    if (!format || format->wFormatTag != WAVE_FORMAT_PCM)
        return DSERR_BADFORMAT;
    samples_->format = *format;
    return DS_OK;
}

HRESULT WINAPI SoundBuffer::SetFrequency(DWORD frequency)
{
    if (primary_)
        return DSERR_CONTROLUNAVAIL;
    if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX)
        return DSERR_INVALIDPARAM;
    Hold hold;
    voice_->frequency = frequency;
    return DS_OK;
}

HRESULT WINAPI SoundBuffer::SetVolume(LONG volume)
{
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    Hold hold;
    voice_->volume = volume;
    return DS_OK;
}

HRESULT WINAPI SoundBuffer::SetPan(LONG pan)
{
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT)
        return DSERR_INVALIDPARAM;
    Hold hold;
    voice_->pan = pan;
    return DS_OK;
}

} // namespace platform::audio
