// The built-in "fmod.dll": samples decoded whole into memory and played on
// numbered channels, and songs (tracker modules) played as channels of their
// own. Volumes are 0..100. Mode bits: 0x01 no loop, 0x02 loop, 0x08 8-bit,
// 0x10 16-bit, 0x20 mono, 0x40 stereo. A song loops when its looping value
// is 2 and plays once for any other value. Exports carry their decorated
// names ("_FSOUND_Init@12").

#include "channel.h"
#include "decoder.h"

#include "win/audio_mixer.h"
#include "win/music_modules.h"

#include <cstring>
#include <map>
#include <mutex>
#include <set>

namespace platform::music {
namespace {

// Limits a file as read from disk. Sample data in memory may reach twice this, 512 MiB.
constexpr size_t max_file_bytes = 256u << 20;
constexpr int channel_count = 256;
constexpr unsigned mode_loop_off = 0x01;
constexpr unsigned mode_loop_normal = 0x02;
constexpr unsigned mode_8bits = 0x08;
constexpr unsigned mode_16bits = 0x10;
constexpr unsigned mode_mono = 0x20;
constexpr unsigned mode_stereo = 0x40;

// The caller's sample handle is the address of one of these. The bytes are shared with the
// decoders that play them, so freeing the sample does not cut off a channel still using its data.
struct Sample
{
    std::shared_ptr<std::vector<uint8_t>> bytes;
    int rate = 44100;
    int channels = 2;
    int bits = 16;
    unsigned mode = 0;
    uint64_t loop_start = 0;
    // Zero means no loop end was set, and a looping channel then runs to the end of the data.
    uint64_t loop_end = 0;
    uint64_t frames() const { return bytes->size() / size_t(channels * bits / 8); }
};

struct Song
{
    std::shared_ptr<Channel> channel;
};

// The state behind all exports. lock guards the two sets and the map; channel state is under the
// mixer's lock instead. The sets own their raw pointers, which are deleted by FSOUND_Sample_Free()
// or fmod_unload().
struct Library
{
    std::mutex lock;
    std::set<Sample*> samples;
    std::set<Song*> songs;
    std::map<int, std::shared_ptr<Channel>> channels;
    // Channels keep a pointer to this as their group volume, so it has to outlive them. At 1.0 it
    // leaves each channel's own volume unchanged.
    float unity = 1.0f;
};

Library& library()
{
    static Library instance;
    return instance;
}

// Tells whether a handle from the caller is one of ours by looking up its address, without reading
// through it. Takes the library lock, which is not recursive, so it must not be called with that
// lock held.
bool known(Sample* sample)
{
    std::lock_guard<std::mutex> hold(library().lock);
    return sample && library().samples.count(sample) != 0;
}

bool known(Song* song)
{
    std::lock_guard<std::mutex> hold(library().lock);
    return song && library().songs.count(song) != 0;
}

// Returns a shared pointer, so the channel stays alive for the caller after the lock is released,
// even if another sound takes the index.
std::shared_ptr<Channel> channel_at(int index)
{
    std::lock_guard<std::mutex> hold(library().lock);
    auto it = library().channels.find(index);
    return it == library().channels.end() ? nullptr : it->second;
}

Sample* register_sample(std::unique_ptr<Sample> sample)
{
    std::lock_guard<std::mutex> hold(library().lock);
    Sample* raw = sample.release();
    library().samples.insert(raw);
    return raw;
}

// Only tests the value; no buffer size is stored or changed.
signed char FSOUND_SetBufferSize(int milliseconds)
{
    return milliseconds > 0 ? 1 : 0;
}

signed char FSOUND_SetHWND(void*)
{
    return 1;
}

signed char FSOUND_Init(int rate, int channels, unsigned)
{
    if (rate <= 0 || channels <= 0)
        return 0;
    // The requested rate and channel count are not passed on. Channel::mix() resamples each source
    // to the mixer's own rate.
    platform::audio::open_output();
    return 1;
}

// Stops and drops the numbered channels; songs and samples stay registered. It takes the library
// lock itself, so a caller must not already hold it.
void FSOUND_Close()
{
    Library& lib = library();
    std::lock_guard<std::mutex> hold(lib.lock);
    for (auto& [index, channel] : lib.channels) {
        channel->stop();
        // A channel's self pointer refers to the channel itself, so clearing the map alone would
        // never free it. The map still holds a reference here, which keeps the channel alive until
        // clear().
        channel->self.reset();
    }
    lib.channels.clear();
}

// Decodes a whole file (Ogg Vorbis, WAV, MP3) into 16-bit PCM.
Sample* FSOUND_Sample_Load(int, const char* name, unsigned, int)
{
    std::vector<uint8_t> bytes;
    if (!name || !read_whole_file(name, bytes, max_file_bytes))
        return nullptr;
    std::unique_ptr<Decoder> decoder = open_stream(std::move(bytes));
    if (!decoder)
        return nullptr;
    auto sample = std::make_unique<Sample>();
    sample->rate = decoder->rate();
    sample->channels = decoder->channels();
    sample->bits = 16;
    // The mode reported for a loaded sample comes from the decoded data, not from the caller's
    // argument. It starts as not looping.
    sample->mode = mode_16bits | (sample->channels == 1 ? mode_mono : mode_stereo) | mode_loop_off;
    auto pcm = std::make_shared<std::vector<uint8_t>>();
    std::vector<float> chunk(4096 * size_t(sample->channels));
    for (;;) {
        const long n = decoder->read(chunk.data(), 4096);
        if (n <= 0)
            break;
        const size_t at = pcm->size();
        // Two bytes per output sample. Passing the cap abandons the load, and the unfinished
        // sample is freed on return.
        if (at + size_t(n) * size_t(sample->channels) * 2 > max_file_bytes * 2)
            return nullptr;
        pcm->resize(at + size_t(n) * size_t(sample->channels) * 2);
        for (long i = 0; i < n * sample->channels; ++i) {
            // Decoded floats can go beyond -1..1, and converting such a value to int16_t would be
            // out of range. After the clamp, 1.0 becomes 32767 and -1.0 becomes -32767.
            const float v = std::max(-1.0f, std::min(1.0f, chunk[size_t(i)]));
            const int16_t s = int16_t(v * 32767.0f);
            std::memcpy(pcm->data() + at + size_t(i) * 2, &s, 2);
        }
    }
    if (pcm->empty())
        return nullptr;
    sample->bytes = std::move(pcm);
    return register_sample(std::move(sample));
}

// Makes a silent sample for the caller to fill through FSOUND_Sample_Lock(). length is in frames:
// 22050 frames of 16-bit mono take 44100 bytes.
Sample* FSOUND_Sample_Alloc(int, int length, unsigned mode, int frequency, int, int, int)
{
    if (length <= 0 || frequency < 100 || frequency > 200000)
        return nullptr;
    auto sample = std::make_unique<Sample>();
    sample->rate = frequency;
    // Stereo and 16-bit are what a mode gets when it has neither the mono nor the 8-bit flag.
    sample->channels = (mode & mode_mono) ? 1 : 2;
    sample->bits = (mode & mode_8bits) ? 8 : 16;
    sample->mode = mode;
    // Worked out in 64 bits, because the largest int length at 4 bytes a frame is about 8.6
    // billion and would wrap in 32.
    const uint64_t bytes = uint64_t(length) * uint64_t(sample->channels * sample->bits / 8);
    if (bytes > max_file_bytes * 2)
        return nullptr;
    // Unsigned 8-bit samples rest at 128, 16-bit ones at 0.
    sample->bytes = std::make_shared<std::vector<uint8_t>>(size_t(bytes), sample->bits == 8 ? 128 : 0);
    return register_sample(std::move(sample));
}

void FSOUND_Sample_Free(Sample* sample)
{
    std::lock_guard<std::mutex> hold(library().lock);
    // erase() doubles as the check: an unknown, null or already freed handle removes nothing and
    // is not deleted.
    if (library().samples.erase(sample))
        delete sample;
}

signed char FSOUND_Sample_Lock(Sample* sample, int offset, int length, void** part1, void** part2,
                               unsigned* length1, unsigned* length2)
{
    // offset and length are in bytes, and the range must lie wholly inside the sample. An empty
    // range is accepted.
    if (!known(sample) || !part1 || !length1 || offset < 0 || length < 0 ||
        size_t(offset) + size_t(length) > sample->bytes->size())
        return 0;
    *part1 = sample->bytes->data() + offset;
    *length1 = unsigned(length);
    // The buffer is one straight block that never wraps, so the second part is always empty.
    if (part2)
        *part2 = nullptr;
    if (length2)
        *length2 = 0;
    return 1;
}

// There is nothing to write back, since the lock handed out the sample's own memory; only the
// handle is checked.
signed char FSOUND_Sample_Unlock(Sample* sample, void*, void*, unsigned, unsigned)
{
    return known(sample) ? 1 : 0;
}

signed char FSOUND_Sample_SetLoopPoints(Sample* sample, int start, int end)
{
    // end is exclusive: a sample of 1000 frames accepts an end of 1000 but refuses 1001. Refused
    // points leave the old ones in place.
    if (!known(sample) || start < 0 || end <= start || uint64_t(end) > sample->frames())
        return 0;
    // FSOUND_PlaySound() copies these into the channel it makes, so a sound already playing keeps
    // its old range.
    sample->loop_start = uint64_t(start);
    sample->loop_end = uint64_t(end);
    return 1;
}

unsigned FSOUND_Sample_GetLength(Sample* sample)
{
    return known(sample) ? unsigned(sample->frames()) : 0;
}

// Each output pointer may be null. Only the frequency comes from the sample; the other three are
// the same for every sample.
signed char FSOUND_Sample_GetDefaults(Sample* sample, int* frequency, int* volume, int* pan, int* priority)
{
    if (!known(sample))
        return 0;
    if (frequency)
        *frequency = sample->rate;
    if (volume)
        *volume = 255;
    if (pan)
        *pan = 128;
    if (priority)
        *priority = 128;
    return 1;
}

unsigned FSOUND_Sample_GetMode(Sample* sample)
{
    return known(sample) ? sample->mode : 0;
}

// Plays a sample on a channel number chosen by the caller, replacing what was there. Each call
// builds a new channel and decoder over the shared bytes, so one sample can sound on several
// numbers at once, and settings made on the old channel do not carry over.
int FSOUND_PlaySound(int index, Sample* sample)
{
    if (!known(sample) || index < 0 || index >= channel_count)
        return -1;
    if (std::shared_ptr<Channel> old = channel_at(index)) {
        // Leaves the mixer first, then gives up the self reference, so the old channel can be
        // freed once the map entry is replaced.
        old->stop();
        old->self.reset();
    }
    auto channel = std::make_shared<Channel>(
        std::make_unique<PcmDecoder>(sample->bytes, sample->rate, sample->channels, sample->bits),
        &library().unity);
    // Must come before play(), which hands this pointer to the mixer and adds nothing when it is
    // null.
    channel->self = channel;
    channel->set_looping((sample->mode & mode_loop_normal) != 0);
    channel->set_loop_range(sample->loop_start, sample->loop_end);
    {
        std::lock_guard<std::mutex> hold(library().lock);
        library().channels[index] = channel;
    }
    channel->play(true);
    return index;
}

signed char FSOUND_StopSound(int index)
{
    std::shared_ptr<Channel> channel = channel_at(index);
    if (!channel)
        return 0;
    // The stopped channel stays in the map, so its number still answers the other calls until a
    // new sound or FSOUND_Close() replaces it.
    channel->stop();
    return 1;
}

signed char FSOUND_SetVolume(int index, int volume)
{
    std::shared_ptr<Channel> channel = channel_at(index);
    if (!channel)
        return 0;
    // mix() reads the volume under this same lock.
    platform::audio::Hold hold;
    // Clamped to 0..100 and then scaled: 50 gives 0.5 and 150 gives 1.0.
    channel->set_volume(float(std::max(0, std::min(volume, 100))) / 100.0f);
    return 1;
}

signed char FSOUND_SetPaused(int index, signed char paused)
{
    std::shared_ptr<Channel> channel = channel_at(index);
    if (!channel)
        return 0;
    // Resuming works only from the paused state, so unpausing a sound that was stopped or has run
    // out does not start it again.
    if (paused)
        channel->pause();
    else if (channel->state() == Channel::paused)
        channel->play(false);
    return 1;
}

signed char FSOUND_SetLoopMode(int index, unsigned mode)
{
    std::shared_ptr<Channel> channel = channel_at(index);
    if (!channel)
        return 0;
    platform::audio::Hold hold;
    // Only the 0x02 bit counts; any mode without it turns looping off. This changes the playing
    // channel, not the sample's mode.
    channel->set_looping((mode & mode_loop_normal) != 0);
    return 1;
}

signed char FSOUND_IsPlaying(int index)
{
    std::shared_ptr<Channel> channel = channel_at(index);
    if (!channel)
        return 0;
    platform::audio::Hold hold;
    // Paused counts as not playing. A sound that reached its end also gives 0, as mix() marks it
    // stopped.
    return channel->state() == Channel::playing ? 1 : 0;
}

// Stands in the export table for the stream functions, so looking them up succeeds while opening a
// stream yields null.
void* not_available()
{
    return nullptr;
}

Song* FMUSIC_LoadSong(const char* name)
{
    std::vector<uint8_t> bytes;
    if (!name || !read_whole_file(name, bytes, max_file_bytes))
        return nullptr;
    // bytes is local to this call, so the decoder must not depend on it afterwards; open_module()
    // meets that.
    std::unique_ptr<Decoder> decoder = open_module(bytes.data(), bytes.size());
    if (!decoder)
        return nullptr;
    auto* song = new Song;
    song->channel = std::make_shared<Channel>(std::move(decoder), &library().unity);
    // Makes the channel refer to itself so that play() can join the mixer. fmod_unload() has to
    // clear this again, or the song's channel would never be freed.
    song->channel->self = song->channel;
    std::lock_guard<std::mutex> hold(library().lock);
    library().songs.insert(song);
    return song;
}

signed char FMUSIC_PlaySong(Song* song)
{
    if (!known(song))
        return 0;
    // Starts from the beginning on each call, even after a pause; FMUSIC_SetPaused() is the way to
    // continue.
    song->channel->play(true);
    return 1;
}

signed char FMUSIC_StopSong(Song* song)
{
    if (!known(song))
        return 0;
    song->channel->stop();
    return 1;
}

signed char FMUSIC_SetLooping(Song* song, int looping)
{
    if (!known(song))
        return 0;
    platform::audio::Hold hold;
    song->channel->set_looping(looping == 2);
    return 1;
}

signed char FMUSIC_SetOrder(Song* song, int order)
{
    if (!known(song))
        return 0;
    // Gives 0 when the module has no such order.
    return song->channel->set_order(order) ? 1 : 0;
}

signed char FMUSIC_SetPaused(Song* song, signed char paused)
{
    if (!known(song))
        return 0;
    // As for sounds, only a paused song resumes; a stopped one needs FMUSIC_PlaySong().
    if (paused)
        song->channel->pause();
    else if (song->channel->state() == Channel::paused)
        song->channel->play(false);
    return 1;
}

signed char FMUSIC_SetMasterVolume(Song* song, int volume)
{
    if (!known(song))
        return 0;
    platform::audio::Hold hold;
    // Despite the name in the export, this sets the volume of this one song's channel, on the same
    // 0..100 scale as sounds.
    song->channel->set_volume(float(std::max(0, std::min(volume, 100))) / 100.0f);
    return 1;
}

signed char FMUSIC_IsPlaying(Song* song)
{
    if (!known(song))
        return 0;
    platform::audio::Hold hold;
    return song->channel->state() == Channel::playing ? 1 : 0;
}

// Gives functions of different signatures one type for the table. The signature is lost, so a
// caller must cast back to the right one before calling.
template <typename F> FARPROC as_proc(F* function)
{
    return reinterpret_cast<FARPROC>(function);
}

struct Export
{
    const char* name;
    FARPROC proc;
};

// The number after @ is the size of the arguments in bytes on 32-bit Windows, 4 for each int or
// pointer: FSOUND_Sample_Lock has 7 parameters, hence @28. Lookup compares the whole decorated
// name, so a changed parameter list needs its suffix changed too.
const Export exports[] = {
    {"_FSOUND_SetBufferSize@4", as_proc(&FSOUND_SetBufferSize)},
    {"_FSOUND_SetHWND@4", as_proc(&FSOUND_SetHWND)},
    {"_FSOUND_Init@12", as_proc(&FSOUND_Init)},
    {"_FSOUND_Close@0", as_proc(&FSOUND_Close)},
    {"_FSOUND_Sample_Load@16", as_proc(&FSOUND_Sample_Load)},
    {"_FSOUND_Sample_Alloc@28", as_proc(&FSOUND_Sample_Alloc)},
    {"_FSOUND_Sample_Free@4", as_proc(&FSOUND_Sample_Free)},
    {"_FSOUND_Sample_Lock@28", as_proc(&FSOUND_Sample_Lock)},
    {"_FSOUND_Sample_Unlock@20", as_proc(&FSOUND_Sample_Unlock)},
    {"_FSOUND_Sample_SetLoopPoints@12", as_proc(&FSOUND_Sample_SetLoopPoints)},
    {"_FSOUND_Sample_GetLength@4", as_proc(&FSOUND_Sample_GetLength)},
    {"_FSOUND_Sample_GetDefaults@20", as_proc(&FSOUND_Sample_GetDefaults)},
    {"_FSOUND_Sample_GetMode@4", as_proc(&FSOUND_Sample_GetMode)},
    {"_FSOUND_PlaySound@8", as_proc(&FSOUND_PlaySound)},
    {"_FSOUND_StopSound@4", as_proc(&FSOUND_StopSound)},
    {"_FSOUND_SetVolume@8", as_proc(&FSOUND_SetVolume)},
    {"_FSOUND_SetPaused@8", as_proc(&FSOUND_SetPaused)},
    {"_FSOUND_SetLoopMode@8", as_proc(&FSOUND_SetLoopMode)},
    {"_FSOUND_IsPlaying@4", as_proc(&FSOUND_IsPlaying)},
    {"_FSOUND_Stream_OpenFile@12", as_proc(&not_available)},
    {"_FSOUND_Stream_Close@4", as_proc(&not_available)},
    {"_FSOUND_Stream_Play@8", as_proc(&not_available)},
    {"_FMUSIC_LoadSong@4", as_proc(&FMUSIC_LoadSong)},
    {"_FMUSIC_PlaySong@4", as_proc(&FMUSIC_PlaySong)},
    {"_FMUSIC_StopSong@4", as_proc(&FMUSIC_StopSong)},
    {"_FMUSIC_SetLooping@8", as_proc(&FMUSIC_SetLooping)},
    {"_FMUSIC_SetOrder@8", as_proc(&FMUSIC_SetOrder)},
    {"_FMUSIC_SetPaused@8", as_proc(&FMUSIC_SetPaused)},
    {"_FMUSIC_SetMasterVolume@8", as_proc(&FMUSIC_SetMasterVolume)},
    {"_FMUSIC_IsPlaying@4", as_proc(&FMUSIC_IsPlaying)},
};

} // namespace

void fmod_unload()
{
    // Has to run before the lock below is taken, because it locks the same non-recursive mutex.
    FSOUND_Close();
    Library& lib = library();
    std::lock_guard<std::mutex> hold(lib.lock);
    for (Song* song : lib.songs) {
        // Stop takes the channel out of the mixer, the reset ends its reference to itself, and
        // deleting the song then drops the song's own reference.
        song->channel->stop();
        song->channel->self.reset();
        delete song;
    }
    lib.songs.clear();
    // By now the numbered channels and songs have been stopped, so no channel of this library is
    // still in the mixer when the samples go.
    for (Sample* sample : lib.samples)
        delete sample;
    lib.samples.clear();
}

FARPROC fmod_export(const char* name)
{
    // A plain search with an exact, case-sensitive match. name must not be null, as strcmp() reads
    // it; an unknown name gives null.
    for (const Export& e : exports) {
        if (std::strcmp(e.name, name) == 0)
            return e.proc;
    }
    return nullptr;
}

} // namespace platform::music
