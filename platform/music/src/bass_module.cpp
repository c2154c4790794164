// The built-in "bass.dll": music channels over the mixer. Streams (Ogg
// Vorbis, WAV, MP3) and tracker modules are handles; volumes are 0..100;
// module positions with all high bits set name an order. Entry points the
// game looks up but never plays through answer failure (BASS_ERROR_NOTAVAIL).

#include "channel.h"
#include "decoder.h"

#include "win/audio_mixer.h"
#include "win/music_modules.h"

#include <cstring>
#include <map>
#include <mutex>

namespace platform::music {
namespace {

// The exact widths matter: handles carry a flag in bit 31, and positions are tested by their upper
// 32 bits.
typedef uint32_t DWORD_;
typedef uint64_t QWORD_;

// These numbers reach the caller through BASS_ErrorGetCode, so renumbering them changes the
// interface.
enum Error : int
{
    error_ok = 0,
    error_mem = 1,
    error_fileopen = 2,
    error_handle = 5,
    error_init = 8,
    error_position = 7,
    error_already = 14,
    error_illparam = 20,
    error_notavail = 37,
    error_fileform = 41,
};

// Files past this size are refused rather than read.
constexpr size_t max_file_bytes = 256u << 20;

// The state behind all entry points. The lock covers the channel map and the handle counter, and
// also music_attributes further down. It is not recursive, so a function that takes it must not be
// called while it is held.
struct Library
{
    std::mutex lock;
    bool initialized = false;
    // False between BASS_Stop and BASS_Start; during that time BASS_ChannelPlay leaves its channel
    // paused.
    bool started = true;
    // Ownership is shared so that a call already working on a channel keeps it alive when another
    // thread erases the entry.
    std::map<DWORD_, std::shared_ptr<Channel>> channels;
    // Starts at 1 because a handle of 0 is the failure answer of the create functions.
    DWORD_ next_handle = 1;
    float stream_volume = 1.0f;
    float music_volume = 1.0f;
    // Raw values by option number; options 5 and 6 are also turned into the stream and module
    // volumes.
    DWORD_ configs[8] = {};
    DWORD_ output_volume = 100;
    int error = error_ok;
};

Library& library()
{
    static Library instance;
    return instance;
}

// Returns 0, the failure answer of most entry points, so that a caller can record the code and
// leave in one statement.
int fail(int code)
{
    library().error = code;
    return 0;
}

// Takes the lock itself, so callers must not hold it. A hit also resets the error code, which
// means a later failure in the same call has to set its own. The returned pointer stays valid
// after the lock is released.
std::shared_ptr<Channel> find(DWORD_ handle)
{
    Library& lib = library();
    std::lock_guard<std::mutex> hold(lib.lock);
    auto it = lib.channels.find(handle);
    if (it == lib.channels.end()) {
        lib.error = error_handle;
        return nullptr;
    }
    lib.error = error_ok;
    return it->second;
}

// Both kinds of channel end up here once their decoder is open. The channel receives the address
// of its group's volume, not the number, so those two fields must stay where they are for as long
// as channels exist.
DWORD_ add_channel(std::unique_ptr<Decoder> decoder, bool module, DWORD_ flags)
{
    Library& lib = library();
    std::lock_guard<std::mutex> hold(lib.lock);
    auto channel =
        std::make_shared<Channel>(std::move(decoder), module ? &lib.music_volume : &lib.stream_volume);
    // The channel holds a pointer to itself, which free_channel and free_all reset after stopping
    // it.
    channel->self = channel;
    channel->set_looping((flags & 4) != 0);
    // Both kinds draw from one counter and modules get the top bit on top: with the counter at 3,
    // a stream becomes 3 and a module 0x80000003. The free functions tell the kinds apart by that
    // bit.
    const DWORD_ handle = lib.next_handle++ | (module ? 0x80000000u : 0);
    lib.channels[handle] = channel;
    lib.error = error_ok;
    return handle;
}

// With mem set, file is an address and the data is copied from it; otherwise file is a path and
// the whole file is read before the wanted part is cut out.
bool load_bytes(int mem, const void* file, QWORD_ offset, QWORD_ length, std::vector<uint8_t>& out)
{
    if (!file)
        return false;
    if (mem) {
        // The size of a memory buffer cannot be found out here, so a length of 0 is refused,
        // whereas for a file it means "up to the end".
        if (length == 0 || length > max_file_bytes)
            return false;
        const auto* bytes = static_cast<const uint8_t*>(file) + offset;
        out.assign(bytes, bytes + length);
        return true;
    }
    if (!read_whole_file(static_cast<const char*>(file), out, max_file_bytes))
        return false;
    // Checked before the erase, whose end iterator would otherwise lie past the data. An offset
    // equal to the size passes and leaves nothing.
    if (offset > out.size())
        return false;
    out.erase(out.begin(), out.begin() + long(offset));
    // Of a 1000-byte file with offset 100, length 200 keeps 200 bytes, while length 0 or 5000
    // keeps the remaining 900.
    if (length && length < out.size())
        out.resize(size_t(length));
    return true;
}

int BASS_Init(int, DWORD_, DWORD_, void*, void*)
{
    Library& lib = library();
    // A second call is refused until BASS_Free or bass_unload has cleared the flag.
    if (lib.initialized)
        return fail(error_already);
    platform::audio::open_output();
    lib.initialized = true;
    lib.started = true;
    lib.error = error_ok;
    return 1;
}

// Stops each channel and drops its pointer to itself before the map lets go of it. The initialized
// flag is left to the callers, which must not hold the lock when they call.
void free_all()
{
    Library& lib = library();
    std::lock_guard<std::mutex> hold(lib.lock);
    for (auto& [handle, channel] : lib.channels) {
        channel->stop();
        channel->self.reset();
    }
    lib.channels.clear();
}

int BASS_Free()
{
    free_all();
    library().initialized = false;
    return 1;
}

int BASS_Stop()
{
    Library& lib = library();
    std::lock_guard<std::mutex> hold(lib.lock);
    // Only playing channels are paused, so a stopped one is not woken by BASS_Start, which resumes
    // paused channels without a restart.
    for (auto& [handle, channel] : lib.channels) {
        if (channel->state() == Channel::playing)
            channel->pause();
    }
    lib.started = false;
    return 1;
}

int BASS_Start()
{
    Library& lib = library();
    std::lock_guard<std::mutex> hold(lib.lock);
    for (auto& [handle, channel] : lib.channels) {
        if (channel->state() == Channel::paused)
            channel->play(false);
    }
    lib.started = true;
    return 1;
}

int BASS_SetConfig(DWORD_ option, DWORD_ value)
{
    Library& lib = library();
    platform::audio::Hold hold;
    if (option >= 8)
        return fail(error_illparam);
    // Tested before anything is stored, so a refused volume leaves both the option and the old
    // volume in place.
    if ((option == 5 || option == 6) && value > 100)
        return fail(error_illparam);
    lib.configs[option] = value;
    // The caller counts in 0..100 and the channels in 0..1, so 50 becomes 0.5.
    if (option == 5)
        lib.stream_volume = float(value) / 100.0f;
    if (option == 6)
        lib.music_volume = float(value) / 100.0f;
    return 1;
}

DWORD_ BASS_GetConfig(DWORD_ option)
{
    // The answer for an unknown option is 0xFFFFFFFF, because 0 is a valid setting.
    if (option >= 8)
        return DWORD_(-1);
    return library().configs[option];
}

int BASS_SetGlobalVolumes(int music, int, int stream)
{
    platform::audio::Hold hold;
    // A negative volume leaves its group alone and one above 100 is cut to 100: music 150 with
    // stream -1 sets music to 1.0 and keeps the stream volume.
    if (music >= 0)
        library().music_volume = float(std::min(music, 100)) / 100.0f;
    if (stream >= 0)
        library().stream_volume = float(std::min(stream, 100)) / 100.0f;
    return 1;
}

int BASS_SetVolume(DWORD_ volume)
{
    if (volume > 100)
        return fail(error_illparam);
    library().output_volume = volume;
    return 1;
}

DWORD_ BASS_GetVolume()
{
    return library().output_volume;
}

DWORD_ BASS_GetVersion()
{
    return 0x02000000;
}

// The steps fail with different codes: not initialized, data not readable, format not recognised.
// A handle is given out only after all three have passed.
DWORD_ BASS_StreamCreateFile(int mem, const void* file, QWORD_ offset, QWORD_ length, DWORD_ flags)
{
    if (!library().initialized)
        return DWORD_(fail(error_init));
    std::vector<uint8_t> bytes;
    if (!load_bytes(mem, file, offset, length, bytes))
        return DWORD_(fail(error_fileopen));
    std::unique_ptr<Decoder> decoder = open_stream(std::move(bytes));
    if (!decoder)
        return DWORD_(fail(error_fileform));
    return add_channel(std::move(decoder), false, flags);
}

DWORD_ BASS_MusicLoad(int mem, const void* file, QWORD_ offset, DWORD_ length, DWORD_ flags, DWORD_)
{
    if (!library().initialized)
        return DWORD_(fail(error_init));
    std::vector<uint8_t> bytes;
    if (!load_bytes(mem, file, offset, length, bytes))
        return DWORD_(fail(error_fileopen));
    // The bytes are freed when this function returns, so the decoder must not keep the pointer it
    // is given. The stream decoder, in contrast, takes the vector over.
    std::unique_ptr<Decoder> decoder = open_module(bytes.data(), bytes.size());
    if (!decoder)
        return DWORD_(fail(error_fileform));
    return add_channel(std::move(decoder), true, flags);
}

// The local pointer keeps the channel alive past the erase until the function returns. The lock is
// taken only after find has released it.
int free_channel(DWORD_ handle)
{
    std::shared_ptr<Channel> channel = find(handle);
    if (!channel)
        return 0;
    channel->stop();
    channel->self.reset();
    Library& lib = library();
    std::lock_guard<std::mutex> hold(lib.lock);
    lib.channels.erase(handle);
    return 1;
}

int BASS_StreamFree(DWORD_ handle)
{
    // A module handle is refused here even if it exists, and BASS_MusicFree refuses stream handles
    // in the same way.
    return (handle & 0x80000000u) ? fail(error_handle) : free_channel(handle);
}

int BASS_MusicFree(DWORD_ handle)
{
    return (handle & 0x80000000u) ? free_channel(handle) : fail(error_handle);
}

int BASS_ChannelPlay(DWORD_ handle, int restart)
{
    std::shared_ptr<Channel> channel = find(handle);
    if (!channel)
        return 0;
    // While output is stopped the channel is started and paused at once, which puts it in the
    // state that BASS_Start looks for.
    channel->play(restart != 0);
    if (!library().started)
        channel->pause();
    return 1;
}

int BASS_ChannelStop(DWORD_ handle)
{
    std::shared_ptr<Channel> channel = find(handle);
    if (!channel)
        return 0;
    channel->stop();
    return 1;
}

int BASS_ChannelPause(DWORD_ handle)
{
    std::shared_ptr<Channel> channel = find(handle);
    if (!channel)
        return 0;
    // A channel that is stopped or already paused is refused, so a second pause in a row fails.
    if (channel->state() != Channel::playing)
        return fail(error_notavail);
    channel->pause();
    return 1;
}

DWORD_ BASS_ChannelIsActive(DWORD_ handle)
{
    std::shared_ptr<Channel> channel = find(handle);
    if (!channel)
        return 0;
    platform::audio::Hold hold;
    // The state is passed on as a plain number, so the values of Channel's states are part of the
    // interface. An unknown handle answers 0.
    return DWORD_(channel->state());
}

int BASS_ChannelSetAttributes(DWORD_ handle, int, int volume, int)
{
    std::shared_ptr<Channel> channel = find(handle);
    if (!channel)
        return 0;
    // Above 100 is an error, while a negative volume means "leave as it is" and still succeeds.
    // The unnamed arguments are ignored.
    if (volume > 100)
        return fail(error_illparam);
    platform::audio::Hold hold;
    if (volume >= 0)
        channel->set_volume(float(volume) / 100.0f);
    return 1;
}

int BASS_ChannelGetAttributes(DWORD_ handle, DWORD_* frequency, DWORD_* volume, int* pan)
{
    std::shared_ptr<Channel> channel = find(handle);
    if (!channel)
        return 0;
    platform::audio::Hold hold;
    if (frequency)
        *frequency = DWORD_(channel->decoder().rate());
    // The cast cuts off the fraction, so a half is added first: a product of 28.9999 then reads
    // back as 29 and not as 28.
    if (volume)
        *volume = DWORD_(channel->volume() * 100.0f + 0.5f);
    if (pan)
        *pan = 0;
    return 1;
}

int BASS_ChannelSetPosition(DWORD_ handle, QWORD_ position)
{
    std::shared_ptr<Channel> channel = find(handle);
    if (!channel)
        return 0;
    // An order sits in the low 16 bits: 0xFFFFFFFFFFFF0003 asks for order 3. On a stream, or when
    // the channel rejects the order, this is a position error.
    if ((position >> 32) == 0xFFFFFFFFu && (position & 0x80000000u)) {
        if (!channel->decoder().is_module() || !channel->set_order(int(position & 0xFFFF)))
            return fail(error_position);
        return 1;
    }
    // Any other position is a byte offset into 16-bit samples. In stereo a frame has 4 bytes, so
    // 176400 seeks to frame 44100; a remainder within a frame is dropped.
    const uint64_t frame_bytes = uint64_t(channel->decoder().channels()) * 2;
    if (!channel->seek(position / frame_bytes))
        return fail(error_position);
    return 1;
}

QWORD_ BASS_ChannelGetPosition(DWORD_ handle)
{
    std::shared_ptr<Channel> channel = find(handle);
    if (!channel)
        return QWORD_(-1);
    if (channel->decoder().is_module()) {
        platform::audio::Hold hold;
        // The order goes in the low half and the row from bit 16 up: order 5, row 12 gives
        // 0x000C0005. This differs from the form BASS_ChannelSetPosition takes for an order.
        return QWORD_(DWORD_(channel->decoder().order()) | (DWORD_(channel->decoder().row()) << 16));
    }
    return channel->position() * uint64_t(channel->decoder().channels()) * 2;
}

QWORD_ BASS_ChannelGetLength(DWORD_ handle)
{
    std::shared_ptr<Channel> channel = find(handle);
    if (!channel)
        return QWORD_(-1);
    // The unit depends on the kind: modules report their number of orders, streams a byte count at
    // 2 bytes per sample, so 1000 mono frames give 2000.
    if (channel->decoder().is_module())
        return QWORD_(channel->decoder().order_count());
    return channel->decoder().length() * uint64_t(channel->decoder().channels()) * 2;
}

int BASS_ChannelSetFlags(DWORD_ handle, DWORD_ flags)
{
    std::shared_ptr<Channel> channel = find(handle);
    if (!channel)
        return 0;
    platform::audio::Hold hold;
    channel->set_looping((flags & 4) != 0);
    return 1;
}

DWORD_ BASS_MusicGetOrders(DWORD_ handle)
{
    std::shared_ptr<Channel> channel = find(handle);
    // The null test has to come first. A stream handle gets the same 0xFFFFFFFF as an unknown one.
    return channel && channel->decoder().is_module() ? DWORD_(channel->decoder().order_count()) : DWORD_(-1);
}

DWORD_ BASS_MusicGetOrderPosition(DWORD_ handle)
{
    // A module's order and row fit in the lower 32 bits, so the cast loses nothing there, and an
    // unknown handle becomes 0xFFFFFFFF.
    return DWORD_(BASS_ChannelGetPosition(handle));
}

// Attribute 0, the amplification, is kept and read back; the others too.
std::map<std::pair<DWORD_, DWORD_>, DWORD_> music_attributes;

int BASS_MusicSetAttribute(DWORD_ handle, DWORD_ attribute, DWORD_ value)
{
    // The handle is checked before the lock is taken, because find locks the same mutex.
    if (!find(handle))
        return 0;
    std::lock_guard<std::mutex> hold(library().lock);
    music_attributes[{handle, attribute}] = value;
    return 1;
}

DWORD_ BASS_MusicGetAttribute(DWORD_ handle, DWORD_ attribute)
{
    if (!find(handle))
        return DWORD_(-1);
    std::lock_guard<std::mutex> hold(library().lock);
    auto it = music_attributes.find({handle, attribute});
    // An attribute that was never set reads as 0; only an unknown handle gives 0xFFFFFFFF.
    return it == music_attributes.end() ? 0 : it->second;
}

int BASS_ErrorGetCode()
{
    return library().error;
}

// One function serves many names in the table, so looking them up succeeds and only the call
// reports failure.
int not_available()
{
    return fail(error_notavail);
}

// The signature is lost in this cast, so the caller must convert the pointer back to the right
// function type before calling it.
template <typename F> FARPROC as_proc(F* function)
{
    return reinterpret_cast<FARPROC>(function);
}

struct Export
{
    const char* name;
    FARPROC proc;
};

// bass_export finds only what is listed here, so a new entry point needs its own row.
const Export exports[] = {
    {"BASS_Init", as_proc(&BASS_Init)},
    {"BASS_Free", as_proc(&BASS_Free)},
    {"BASS_Stop", as_proc(&BASS_Stop)},
    {"BASS_Start", as_proc(&BASS_Start)},
    {"BASS_SetGlobalVolumes", as_proc(&BASS_SetGlobalVolumes)},
    {"BASS_SetVolume", as_proc(&BASS_SetVolume)},
    {"BASS_SetConfig", as_proc(&BASS_SetConfig)},
    {"BASS_GetConfig", as_proc(&BASS_GetConfig)},
    {"BASS_GetVolume", as_proc(&BASS_GetVolume)},
    {"BASS_GetInfo", as_proc(&not_available)},
    {"BASS_GetVersion", as_proc(&BASS_GetVersion)},
    {"BASS_ChannelStop", as_proc(&BASS_ChannelStop)},
    {"BASS_ChannelPlay", as_proc(&BASS_ChannelPlay)},
    {"BASS_ChannelPause", as_proc(&BASS_ChannelPause)},
    {"BASS_ChannelSetAttributes", as_proc(&BASS_ChannelSetAttributes)},
    {"BASS_ChannelGetAttributes", as_proc(&BASS_ChannelGetAttributes)},
    {"BASS_ChannelSetPosition", as_proc(&BASS_ChannelSetPosition)},
    {"BASS_ChannelGetPosition", as_proc(&BASS_ChannelGetPosition)},
    {"BASS_ChannelIsActive", as_proc(&BASS_ChannelIsActive)},
    {"BASS_ChannelSetFlags", as_proc(&BASS_ChannelSetFlags)},
    {"BASS_ChannelSlideAttributes", as_proc(&not_available)},
    {"BASS_ChannelIsSliding", as_proc(&not_available)},
    {"BASS_ChannelGetLevel", as_proc(&not_available)},
    {"BASS_ChannelSetSync", as_proc(&not_available)},
    {"BASS_ChannelRemoveSync", as_proc(&not_available)},
    {"BASS_ChannelGetData", as_proc(&not_available)},
    {"BASS_FXSetParameters", as_proc(&not_available)},
    {"BASS_FXGetParameters", as_proc(&not_available)},
    {"BASS_ChannelSetFX", as_proc(&not_available)},
    {"BASS_ChannelRemoveFX", as_proc(&not_available)},
    {"BASS_MusicLoad", as_proc(&BASS_MusicLoad)},
    {"BASS_MusicFree", as_proc(&BASS_MusicFree)},
    {"BASS_MusicGetAttribute", as_proc(&BASS_MusicGetAttribute)},
    {"BASS_MusicSetAttribute", as_proc(&BASS_MusicSetAttribute)},
    {"BASS_StreamCreateFile", as_proc(&BASS_StreamCreateFile)},
    {"BASS_StreamFree", as_proc(&BASS_StreamFree)},
    {"BASS_MusicGetOrders", as_proc(&BASS_MusicGetOrders)},
    {"BASS_MusicGetOrderPosition", as_proc(&BASS_MusicGetOrderPosition)},
    {"BASS_SampleLoad", as_proc(&not_available)},
    {"BASS_SampleFree", as_proc(&not_available)},
    {"BASS_SampleSetInfo", as_proc(&not_available)},
    {"BASS_SampleGetInfo", as_proc(&not_available)},
    {"BASS_SampleGetChannel", as_proc(&not_available)},
    {"BASS_SampleStop", as_proc(&not_available)},
    {"BASS_ErrorGetCode", as_proc(&BASS_ErrorGetCode)},
    {"BASS_ChannelGetLength", as_proc(&BASS_ChannelGetLength)},
    {"BASS_PluginLoad", as_proc(&not_available)},
    {"BASS_ChannelPreBuf", as_proc(&not_available)},
};

} // namespace

void bass_unload()
{
    // Has to finish before the lock is taken below, since free_all takes it too.
    free_all();
    std::lock_guard<std::mutex> hold(library().lock);
    music_attributes.clear();
    library().initialized = false;
}

FARPROC bass_export(const char* name)
{
    for (const Export& e : exports) {
        // The match is exact, including case, and the name must not be null. GetProcAddress turns
        // the nullptr for an unlisted name into ERROR_PROC_NOT_FOUND.
        if (std::strcmp(e.name, name) == 0)
            return e.proc;
    }
    return nullptr;
}

} // namespace platform::music
