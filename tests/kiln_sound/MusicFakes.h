#pragma once
// Recording stand-ins for the two music libraries: every call is written to
// a log as "Name(arg, ...)", so that tests check the order of the calls.

#include "kiln/sound/BassLibrary.h"
#include "kiln/sound/FModLibrary.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace music_test {

// An inline function with a static local gives all source files that include this header the same
// log.
inline std::vector<std::string>& calls()
{
    static std::vector<std::string> log;
    return log;
}

// The fold expression prints the separator before each argument and then changes it from empty to
// a comma, so ("BASS_ChannelPlay", 101, 1) becomes "BASS_ChannelPlay(101, 1)". Pass a signed char
// as an int, or the stream writes it as a character.
template <typename... Args> void record(const char* name, Args... args)
{
    std::ostringstream line;
    line << name << "(";
    const char* separator = "";
    ((line << separator << args, separator = ", "), ...);
    (void)separator;
    line << ")";
    calls().push_back(line.str());
}

// Channel states the fake answers from BASS_ChannelIsActive.
inline std::map<uint32_t, uint32_t>& active()
{
    // A channel that was never touched reads as 0, the same as a stopped one, because operator[]
    // creates the missing entry.
    static std::map<uint32_t, uint32_t> states;
    return states;
}

// With newer false the table imitates an old library without BASS_SetConfig. Calls that return a
// status report success, so failing library calls cannot be tested with it.
inline Kiln::BASS_INSTANCE recording_bass(bool newer)
{
    using D = uint32_t;
    using Q = uint64_t;
    Kiln::BASS_INSTANCE b;
    b.newer = newer;
    // Static so that the lambdas below can use it without a capture. It restarts with each table
    // built, so a second table in the same test can hand out handles the first has already used.
    static uint32_t next = 0;
    next = 0;
    b.BASS_Init = [](int d, D f, D fl, void*, void*) {
        record("BASS_Init", d, f, fl);
        return 1;
    };
    b.BASS_Free = [] {
        record("BASS_Free");
        return 1;
    };
    b.BASS_Stop = [] {
        record("BASS_Stop");
        return 1;
    };
    b.BASS_Start = [] {
        record("BASS_Start");
        return 1;
    };
    b.BASS_SetGlobalVolumes = [](int a, int s, int t) {
        record("BASS_SetGlobalVolumes", a, s, t);
        return 1;
    };
    // The unary plus turns the lambda into a function pointer; without it the two branches of the
    // conditional would have no common type.
    b.BASS_SetConfig = newer ? +[](D o, D v) { record("BASS_SetConfig", o, v); return 1; } : nullptr;
    b.BASS_ChannelStop = [](D c) {
        record("BASS_ChannelStop", c);
        active()[c] = 0;
        return 1;
    };
    b.BASS_ChannelPlay = [](D c, int r) {
        record("BASS_ChannelPlay", c, r);
        active()[c] = 1;
        return 1;
    };
    b.BASS_ChannelPause = [](D c) {
        record("BASS_ChannelPause", c);
        active()[c] = 3;
        return 1;
    };
    b.BASS_ChannelSetAttributes = [](D c, int f, int v, int p) {
        record("BASS_ChannelSetAttributes", c, f, v, p);
        return 1;
    };
    // Logged in hexadecimal so that flag bits in the 64-bit position can be seen; 4000 appears as
    // fa0.
    b.BASS_ChannelSetPosition = [](D c, Q p) {
        std::ostringstream hex;
        hex << std::hex << p;
        record("BASS_ChannelSetPosition", c, hex.str());
        return 1;
    };
    // Not logged, so asking whether a track plays does not disturb an exact comparison of the
    // calls.
    b.BASS_ChannelIsActive = [](D c) { return active()[c]; };
    b.BASS_ChannelSetFlags = [](D c, D f) {
        std::ostringstream hex;
        hex << std::hex << f;
        record("BASS_ChannelSetFlags", c, hex.str());
        return 1;
    };
    // Modules count from 200 and streams from 100 on one shared counter: a stream and then a
    // module give 101 and 202. The handle shows both the kind and the order of loading.
    b.BASS_MusicLoad = [](int m, const void*, Q, D l, D f, D) {
        record("BASS_MusicLoad", m, l, f);
        return D(200 + ++next);
    };
    b.BASS_MusicFree = [](D c) {
        record("BASS_MusicFree", c);
        return 1;
    };
    b.BASS_MusicSetAttribute = [](D c, D a, D v) {
        record("BASS_MusicSetAttribute", c, a, v);
        return 1;
    };
    b.BASS_StreamCreateFile = [](int m, const void*, Q, Q l, D f) {
        record("BASS_StreamCreateFile", m, l, f);
        return D(100 + ++next);
    };
    b.BASS_StreamFree = [](D c) {
        record("BASS_StreamFree", c);
        return 1;
    };
    return b;
}

// Samples of the recording second library: handles are small numbers; the
// frequencies and lengths a test sets answer GetDefaults and GetLength.
struct FakeSample
{
    // The defaults belong together: 100 frames of 16-bit stereo are 400 bytes. A test that changes
    // length or mode has to supply matching bytes, since nothing here derives one from the other.
    int frequency = 44100;
    unsigned mode = 0x10 | 0x40;
    unsigned length = 100;
    std::vector<char> bytes = std::vector<char>(400, 1);
};

// Keyed by the exact name passed to the library, extension included. A name without an entry fails
// to load.
inline std::map<std::string, FakeSample>& fake_files()
{
    static std::map<std::string, FakeSample> files;
    return files;
}

// Owns the samples, in the order they were created. Only reset_fakes deletes them.
inline std::vector<FakeSample*>& fake_samples()
{
    static std::vector<FakeSample*> samples;
    return samples;
}

// A sample handle is really a FakeSample pointer, cast back wherever its data is needed. Song
// handles are bare numbers and must not be dereferenced.
inline Kiln::FMOD_INSTANCE recording_fmod()
{
    using S = Kiln::FSoundSample*;
    using G = Kiln::FMusicSong*;
    auto id = [](S s) { return reinterpret_cast<FakeSample*>(s); };
    (void)id;
    Kiln::FMOD_INSTANCE f;
    f.FSOUND_Sample_Load = [](int, const char* name, unsigned, int) -> S {
        // Logged before the lookup, so a failed attempt shows up as well.
        record("FSOUND_Sample_Load", name);
        auto it = fake_files().find(name);
        if (it == fake_files().end())
            return nullptr;
        // Copies the entry, so writing into the loaded sample leaves the file as the test defined
        // it.
        fake_samples().push_back(new FakeSample(it->second));
        return reinterpret_cast<S>(fake_samples().back());
    };
    f.FSOUND_Sample_Alloc = [](int, int length, unsigned mode, int frequency, int, int, int) -> S {
        record("FSOUND_Sample_Alloc", length, mode, frequency);
        // Allocates four bytes a frame whatever the mode says, so 150 frames give 600 bytes.
        auto* sample =
            new FakeSample{frequency, mode, unsigned(length), std::vector<char>(size_t(length) * 4)};
        fake_samples().push_back(sample);
        return reinterpret_cast<S>(sample);
    };
    // Only logs. The object stays alive until reset_fakes, so a test can still inspect a sample
    // the interface has freed.
    f.FSOUND_Sample_Free = [](S) { record("FSOUND_Sample_Free"); };
    f.FSOUND_Sample_Lock = [](S s, int offset, int length, void** p1, void**, unsigned* l1,
                              unsigned*) -> signed char {
        auto* sample = reinterpret_cast<FakeSample*>(s);
        // Offset and length are in bytes; a range beyond the end is refused. The whole range comes
        // back as the first region, and the outputs for the second are not written.
        if (size_t(offset + length) > sample->bytes.size())
            return 0;
        *p1 = sample->bytes.data() + offset;
        *l1 = unsigned(length);
        return 1;
    };
    f.FSOUND_Sample_Unlock = [](S, void*, void*, unsigned, unsigned) -> signed char { return 1; };
    f.FSOUND_Sample_SetLoopPoints = [](S, int a, int b) -> signed char {
        record("FSOUND_Sample_SetLoopPoints", a, b);
        return 1;
    };
    f.FSOUND_Sample_GetLength = [](S s) { return reinterpret_cast<FakeSample*>(s)->length; };
    // Writes the frequency alone; the other outputs keep whatever the caller put in them.
    f.FSOUND_Sample_GetDefaults = [](S s, int* fr, int*, int*, int*) -> signed char {
        *fr = reinterpret_cast<FakeSample*>(s)->frequency;
        return 1;
    };
    f.FSOUND_Sample_GetMode = [](S s) { return reinterpret_cast<FakeSample*>(s)->mode; };
    // Returns the requested channel, so the interface goes on using the number it asked for.
    f.FSOUND_PlaySound = [](int c, S) {
        record("FSOUND_PlaySound", c);
        return c;
    };
    f.FSOUND_StopSound = [](int c) -> signed char {
        record("FSOUND_StopSound", c);
        return 1;
    };
    f.FSOUND_SetVolume = [](int c, int v) -> signed char {
        record("FSOUND_SetVolume", c, v);
        return 1;
    };
    f.FSOUND_SetPaused = [](int c, signed char p) -> signed char {
        record("FSOUND_SetPaused", c, int(p));
        return 1;
    };
    f.FSOUND_SetLoopMode = [](int c, unsigned m) -> signed char {
        record("FSOUND_SetLoopMode", c, m);
        return 1;
    };
    // Answers 0 even after a play call, so playing states can be checked only with the real
    // library. Unlike its BASS counterpart it is logged.
    f.FSOUND_IsPlaying = [](int c) -> signed char {
        record("FSOUND_IsPlaying", c);
        return 0;
    };
    f.FMUSIC_LoadSong = [](const char* name) -> G {
        record("FMUSIC_LoadSong", name);
        // Not restarted by reset_fakes or by a new table, so song handles differ from test to test
        // and cannot be written into expected strings. Any name loads, with or without a file.
        static int songs = 0;
        return reinterpret_cast<G>(uintptr_t(0x100 + ++songs));
    };
    f.FMUSIC_PlaySong = [](G s) -> signed char {
        record("FMUSIC_PlaySong", uintptr_t(s));
        return 1;
    };
    f.FMUSIC_StopSong = [](G s) -> signed char {
        record("FMUSIC_StopSong", uintptr_t(s));
        return 1;
    };
    f.FMUSIC_SetLooping = [](G s, int l) -> signed char {
        record("FMUSIC_SetLooping", uintptr_t(s), l);
        return 1;
    };
    f.FMUSIC_SetOrder = [](G s, int o) -> signed char {
        record("FMUSIC_SetOrder", uintptr_t(s), o);
        return 1;
    };
    f.FMUSIC_SetPaused = [](G s, signed char p) -> signed char {
        record("FMUSIC_SetPaused", uintptr_t(s), int(p));
        return 1;
    };
    f.FMUSIC_SetMasterVolume = [](G s, int v) -> signed char {
        record("FMUSIC_SetMasterVolume", uintptr_t(s), v);
        return 1;
    };
    f.FMUSIC_IsPlaying = [](G s) -> signed char {
        record("FMUSIC_IsPlaying", uintptr_t(s));
        return 0;
    };
    return f;
}

} // namespace music_test

namespace music_test {

// Forgets the calls and frees the fake samples.
inline void reset_fakes()
{
    // Call this only after the music interface is destroyed: its sample handles point to the
    // objects deleted here, and calls made during its destruction would otherwise remain in the
    // log.
    calls().clear();
    active().clear();
    for (FakeSample* sample : fake_samples())
        delete sample;
    fake_samples().clear();
    fake_files().clear();
}

} // namespace music_test
