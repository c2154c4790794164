// Loading a sound file into an id: the decoded-sound cache first, then the
// name with ".wav", ".ogg" and ".au". Whatever had to be decoded is written
// back to the cache as a ".wav" file with a dependency record (the source's
// modification time) and a one-byte scrambling key. Sizes from files are
// checked against the file before anything is allocated or read.

#include "kiln/sound/DSoundManager.h"

#include "kiln/base/PakFile.h"
#include "kiln/sound/SoundLog.h"
#include "kiln/sound/SoundPaths.h"
#include "orvel/Folders.h"
#include "orvel/Paths.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

namespace Kiln {
namespace {

// WriteCache stores this byte in the file's "xor " chunk and ReadWav takes it from there, so files
// written with a different key stay readable.
constexpr uint8_t kCacheKey = 0x5A;
// A decoded sound longer than this is refused (about ten minutes of stereo).
constexpr uint64_t kMaxSoundBytes = 100u << 20;

struct PakCloser
{
    void operator()(PakFileHandle* file) const { pak_file_close(file); }
};
using PakPtr = std::unique_ptr<PakFileHandle, PakCloser>;

// A short read counts as failure. The element size is 1, so the result compares directly with the
// byte count.
bool ReadBytes(PakFileHandle* file, void* out, int count)
{
    return pak_file_read(out, 1, count, file) == count;
}

// Built from single bytes, low one first, so neither host byte order nor alignment matters: 0x44
// 0xAC gives 44100. The value is untouched when the read fails.
bool ReadU16(PakFileHandle* file, uint16_t& value)
{
    uint8_t b[2];
    if (!ReadBytes(file, b, 2))
        return false;
    value = uint16_t(b[0] | (b[1] << 8));
    return true;
}

bool ReadU32(PakFileHandle* file, uint32_t& value)
{
    uint8_t b[4];
    if (!ReadBytes(file, b, 4))
        return false;
    value = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    return true;
}

// The header of an ".au" file stores the high byte first: 00 00 00 18 gives 24.
bool ReadU32BigEndian(PakFileHandle* file, uint32_t& value)
{
    uint8_t b[4];
    if (!ReadBytes(file, b, 4))
        return false;
    value = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
    return true;
}

// The file's size, the position left where it was.
int64_t FileSize(PakFileHandle* file)
{
    // If the seek to the end fails the result is -1, and the size checks of ReadWav and ReadAu
    // then refuse the file.
    const int32_t at = pak_file_tell(file);
    if (pak_file_seek(file, 0, SEEK_END) != 0)
        return -1;
    const int64_t size = pak_file_tell(file);
    pak_file_seek(file, at, SEEK_SET);
    return size;
}

// One mu-law byte as a 16-bit sample, by the segment tables of the format.
int16_t MuLawSample(uint8_t b)
{
    // The top bit carries the sign and is then forced on, so both halves share one table. 0xF0
    // gives (255 - 240) * 2 = 30, times 4 is 120; 0x70 gives -120. The largest magnitude, 7648 for
    // 0x81 and 0x01, becomes 30592 and still fits 16 bits.
    const int s = b >= 128 ? 1 : -1;
    const int l = b | 0x80;
    int a;
    if (l >= 240)
        a = (255 - l) * 2;
    else if (l >= 224)
        a = (247 - l) * 4;
    else if (l >= 208)
        a = (235 - l) * 8;
    else if (l >= 192)
        a = (221 - l) * 16;
    else if (l >= 176)
        a = (206 - l) * 32;
    else if (l >= 160)
        a = 12192 - 64 * l;
    else if (l >= 144)
        a = 22368 - 128 * l;
    else if (l >= 129)
        a = 40672 - 256 * l;
    else
        a = 255;
    return int16_t(a * s * 4);
}

// Writes the low byte first whatever the host order, as the ReadU16 and ReadU32 readers expect;
// higher bits of the value are dropped.
void PutU16(std::string& out, uint32_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}

void PutU32(std::string& out, uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// Vorbis reads through the pack-archive file functions.
size_t VorbisRead(void* out, size_t size, size_t count, void* file)
{
    const int n = pak_file_read(out, int(size), int(count), static_cast<PakFileHandle*>(file));
    // A negative result cast to size_t would look like a huge count, so errors are reported as
    // nothing read.
    return n < 0 ? 0 : size_t(n);
}

int VorbisSeek(void* file, ogg_int64_t offset, int origin)
{
    if (!file)
        return -1;
    return pak_file_seek(static_cast<PakFileHandle*>(file), int32_t(offset), origin);
}

int VorbisClose(void* file)
{
    // Reached through ov_clear, which is how the file of an opened stream gets closed.
    return pak_file_close(static_cast<PakFileHandle*>(file));
}

long VorbisTell(void* file)
{
    return pak_file_tell(static_cast<PakFileHandle*>(file));
}

} // namespace

std::string DSoundManager::CachePathOf(const std::string& name) const
{
    // The name is joined on unchecked, so LoadSoundAt tests that it stays inside the folder before
    // calling this. The name "fx\click" gives the cache folder followed by "\fx\click.wav".
    return mCacheFolder + "\\" + name + ".wav";
}

// Replaces the id's buffer with an empty one of the given format; the caller fills it under a
// lock. It needs a device and a valid id. When one reader fails after this point, the next
// reader's call releases what it left behind.
bool DSoundManager::CreateBuffer(int id, int channels, int samplesPerSecond, int bits, uint32_t byteLength)
{
    mByteLengths[id] = byteLength;
    if (mBuffers[id]) {
        mBuffers[id]->Release();
        mBuffers[id] = nullptr;
    }
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = WORD(channels);
    format.nSamplesPerSec = DWORD(samplesPerSecond);
    // Stereo at 16 bits gives 2 * 16 / 8 = 4 bytes a frame, which times the rate is the bytes per
    // second that the length calculations divide by.
    format.nBlockAlign = WORD(channels * bits / 8);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    format.wBitsPerSample = WORD(bits);
    DSBUFFERDESC description = {};
    description.dwSize = 20;
    // Duplicates take these capabilities from the source. Without the three control flags
    // DirectSound would refuse the frequency, pan and volume calls of DSoundInstance.
    description.dwFlags = DSBCAPS_STATIC | DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN |
                          DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2;
    description.dwBufferBytes = byteLength;
    description.lpwfxFormat = &format;
    if (FAILED(mDevice->CreateSoundBuffer(&description, &mBuffers[id], nullptr))) {
        // A null entry is what marks the id as free, so a failed creation must not leave anything
        // else here.
        mBuffers[id] = nullptr;
        return false;
    }
    return true;
}

bool DSoundManager::LoadSoundAt(int id, const std::string& name)
{
    if (id < 0 || id >= kMaxSounds)
        return false;
    // The old sound goes first, so a failed load leaves the id empty instead of holding the
    // earlier sound.
    ReleaseSound(id);
    if (!mDevice)
        return true;
    // Has to follow ReleaseSound, which clears the name.
    mNames[id] = name;
    // Stays empty for names that may not be cached, and WriteCache does nothing for an empty path.
    std::string cachePath;
    if (IsRelativeSoundName(name)) {
        if (IsConfinedSoundName(name)) {
            cachePath = CachePathOf(name);
            // A cached copy whose source has changed is refused by ReadWav, and the load goes on
            // to the source files.
            if (ReadWav(id, cachePath))
                return true;
            // Opening an ofstream creates no folders, so they are prepared here, after the cache
            // has missed and before WriteCache runs.
            orvel::create_directories(cachePath);
        } else {
            LogSoundLine("Sound: \"" + name + "\" leaves the data folders; it is not cached");
        }
    }
    // A plain ".wav" needs no decoding and returns before the cache is written.
    if (ReadWav(id, name + ".wav"))
        return true;
    std::string source;
    // The flag must be tested first, because ReadFMod uses the library pointer unchecked. The
    // first format that loads wins, and its path becomes the dependency noted in the cache.
    if (mUseFMod && ReadFMod(id, name + ".mp3"))
        source = name + ".mp3";
    else if (ReadOgg(id, name + ".ogg"))
        source = name + ".ogg";
    else if (ReadAu(id, name + ".au"))
        source = name + ".au";
    if (source.empty()) {
        // A reader can fail after creating its buffer, for example on a truncated stream. This
        // drops that buffer along with the name.
        ReleaseSound(id);
        return false;
    }
    // The result is ignored on purpose of the load: if the cache cannot be written the sound still
    // plays, and is decoded again next time.
    WriteCache(id, cachePath, source);
    return true;
}

// Walks the chunks in file order and finishes at "data", so the format, dependency and key chunks
// count only if they come before it. It reads both ordinary files and the cache's own, which
// differ in the two extra chunks. Unknown chunks are skipped.
bool DSoundManager::ReadWav(int id, const std::string& path)
{
    PakPtr file(pak_file_open(path.c_str(), "rb"));
    if (!file)
        return false;
    const int64_t fileSize = FileSize(file.get());
    char tag[4];
    uint32_t riffSize = 0;
    if (!ReadBytes(file.get(), tag, 4) || std::memcmp(tag, "RIFF", 4) != 0 ||
        !ReadU32(file.get(), riffSize) || !ReadBytes(file.get(), tag, 4) || std::memcmp(tag, "WAVE", 4) != 0)
        return false;
    // These values hold for a file whose data comes without a format chunk before it.
    int channels = 1;
    int bits = 16;
    int samplesPerSecond = 22050;
    // XOR with 0 changes nothing, so files without a key chunk pass through the same loop below.
    uint8_t key = 0;
    while (!pak_file_eof(file.get())) {
        uint32_t size = 0;
        if (!ReadBytes(file.get(), tag, 4) || !ReadU32(file.get(), size))
            return false;
        // The start of the chunk's body. The size is checked against what remains of the file from
        // here, and the next chunk is found from here however much of this one was read.
        const int64_t p = pak_file_tell(file.get());
        if (int64_t(size) > fileSize - p)
            return false;
        if (std::memcmp(tag, "fmt ", 4) == 0) {
            uint16_t formatTag = 0, channelCount = 0, align = 0, bitCount = 0;
            uint32_t rate = 0, average = 0;
            if (!ReadU16(file.get(), formatTag) || !ReadU16(file.get(), channelCount) ||
                !ReadU32(file.get(), rate) || !ReadU32(file.get(), average) || !ReadU16(file.get(), align) ||
                !ReadU16(file.get(), bitCount) || formatTag != WAVE_FORMAT_PCM)
                return false;
            channels = channelCount;
            samplesPerSecond = int(rate);
            bits = bitCount;
            // One or two channels at 8 or 16 bits make a frame of 1, 2 or 4 bytes, so the division
            // by the frame size below cannot be by zero. The rate limits are those that
            // SetPitchShift clamps to.
            if (channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate < 100 || rate > 100000)
                return false;
        } else if (std::memcmp(tag, "dep ", 4) == 0) {
            uint16_t length = 0;
            if (!ReadU16(file.get(), length))
                return false;
            if (length > 255)
                length = 255;
            std::string source(length, '\0');
            uint32_t low = 0, high = 0;
            if (!ReadBytes(file.get(), source.data(), length) || !ReadU32(file.get(), low) ||
                !ReadU32(file.get(), high))
                return false;
            const uint64_t stored = (uint64_t(high) << 32) | low;
            // Any difference makes the copy stale, not just a newer source, so replacing a sound
            // with an older file is noticed too.
            if (stored != orvel::file_write_time(source.c_str()))
                return false;
        } else if (std::memcmp(tag, "xor ", 4) == 0) {
            if (!ReadBytes(file.get(), &key, 1))
                return false;
        } else if (std::memcmp(tag, "data", 4) == 0) {
            const uint32_t align = uint32_t(channels * bits / 8);
            // Cuts an incomplete last frame: 1003 bytes of 4-byte frames become 1000. A chunk
            // shorter than one frame ends up at 0 and is refused.
            const uint32_t bytes = size - size % align;
            if (bytes == 0 || bytes > kMaxSoundBytes ||
                !CreateBuffer(id, channels, samplesPerSecond, bits, bytes))
                return false;
            void* data = nullptr;
            DWORD locked = 0;
            if (FAILED(mBuffers[id]->Lock(0, bytes, &data, &locked, nullptr, nullptr, 0)))
                return false;
            // The result is kept rather than acted on at once, because the buffer has to be
            // unlocked even when the read falls short.
            const bool read = ReadBytes(file.get(), data, int(bytes));
            file.reset();
            auto* b = static_cast<uint8_t*>(data);
            for (uint32_t i = 0; i < bytes; ++i)
                b[i] ^= key;
            return SUCCEEDED(mBuffers[id]->Unlock(data, locked, nullptr, 0)) && read;
        }
        // The next chunk is taken to start right after this one with no pad byte, which is how
        // WriteCache lays out its one-byte key chunk. Reader and writer must agree on this. A
        // chunk that reaches the end of the file means no sound data was found.
        if (int64_t(p) + size >= fileSize || pak_file_seek(file.get(), int32_t(p + size), SEEK_SET) != 0)
            return false;
    }
    return false;
}

bool DSoundManager::ReadOgg(int id, const std::string& path)
{
    // A plain pointer, since the stream takes over closing the file once it is open; a PakPtr
    // would close it a second time.
    PakFileHandle* file = pak_file_open(path.c_str(), "rb");
    if (!file)
        return false;
    OggVorbis_File stream;
    const ov_callbacks callbacks = {&VorbisRead, &VorbisSeek, &VorbisClose, &VorbisTell};
    if (ov_open_callbacks(file, &stream, nullptr, 0, callbacks) != 0) {
        // A failed open leaves the file with the caller, so it is closed here and not by ov_clear.
        pak_file_close(file);
        return false;
    }
    vorbis_info* info = ov_info(&stream, -1);
    const ogg_int64_t total = ov_pcm_total(&stream, -1);
    // The size is tested in 64 bits before it is narrowed below. Ten seconds of stereo at 44100
    // are 441000 * 2 * 2 = 1764000 bytes, well under the limit. The comparison with 0 also catches
    // the negative error codes of ov_pcm_total.
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 100 || info->rate > 100000 ||
        total <= 0 || uint64_t(total) * uint64_t(info->channels) * 2 > kMaxSoundBytes) {
        ov_clear(&stream);
        return false;
    }
    const int channels = info->channels;
    const uint32_t byteLength = uint32_t(total) * uint32_t(channels) * 2;
    void* data = nullptr;
    DWORD locked = 0;
    if (!CreateBuffer(id, channels, int(info->rate), 16, byteLength) ||
        FAILED(mBuffers[id]->Lock(0, byteLength, &data, &locked, nullptr, nullptr, 0))) {
        ov_clear(&stream);
        return false;
    }
    auto* out = static_cast<char*>(data);
    uint32_t left = byteLength;
    // One ov_read call returns only a part of what is asked, so the loop goes on until the buffer
    // is full. The arguments ask for little-endian, 16-bit, signed samples, as the PCM buffer
    // needs. Zero is the end of the stream and a negative value an error.
    while (left > 0) {
        int section = 0;
        const long n = ov_read(&stream, out, int(left), 0, 2, 1, &section);
        if (n <= 0)
            break;
        out += n;
        left -= uint32_t(n);
    }
    mBuffers[id]->Unlock(data, locked, nullptr, 0);
    ov_clear(&stream);
    // A stream that ended before its announced length counts as a failure, and LoadSoundAt goes on
    // to the next format.
    return left == 0;
}

bool DSoundManager::ReadAu(int id, const std::string& path)
{
    PakPtr file(pak_file_open(path.c_str(), "rb"));
    if (!file)
        return false;
    const int64_t fileSize = FileSize(file.get());
    char magic[4];
    uint32_t offset = 0, size = 0, encoding = 0, rate = 0, channels = 0;
    if (!ReadBytes(file.get(), magic, 4) || std::memcmp(magic, ".snd", 4) != 0 ||
        !ReadU32BigEndian(file.get(), offset) || !ReadU32BigEndian(file.get(), size) ||
        !ReadU32BigEndian(file.get(), encoding) || !ReadU32BigEndian(file.get(), rate) ||
        !ReadU32BigEndian(file.get(), channels))
        return false;
    if (encoding != 1 && encoding != 2)
        return false;
    // The six header fields take 24 bytes, so the samples cannot start earlier. Offset and size
    // are compared in 64 bits, where their difference cannot wrap.
    if (offset < 24 || int64_t(offset) > fileSize || int64_t(size) > fileSize - int64_t(offset) ||
        size == 0 || channels < 1 || channels > 2 || rate < 100 || rate > 100000)
        return false;
    // Encoding 1 is mu-law, whose bytes each expand to a 16-bit sample; encoding 2 is copied as
    // 8-bit samples.
    const int bits = encoding == 1 ? 16 : 8;
    const uint32_t align = channels * uint32_t(bits) / 8;
    // The length after expansion, cut to whole frames: 1001 mu-law bytes in stereo give 2002, then
    // 2000 with 4-byte frames.
    const uint32_t byteLength = (uint32_t(bits) * size / 8) / align * align;
    if (byteLength == 0 || pak_file_seek(file.get(), int32_t(offset), SEEK_SET) != 0 ||
        !CreateBuffer(id, int(channels), int(rate), bits, byteLength))
        return false;
    void* data = nullptr;
    DWORD locked = 0;
    if (FAILED(mBuffers[id]->Lock(0, byteLength, &data, &locked, nullptr, nullptr, 0)))
        return false;
    // Mu-law output is twice as long as its input, so the file is read into a separate block and
    // not straight into the sound buffer.
    std::vector<uint8_t> raw(size);
    const bool read = ReadBytes(file.get(), raw.data(), int(size));
    file.reset();
    if (encoding == 2) {
        std::memcpy(data, raw.data(), byteLength);
    } else {
        auto* out = static_cast<uint8_t*>(data);
        // Each sample takes one input byte, so half the output length never runs past the bytes
        // read.
        for (uint32_t i = 0; i < byteLength / 2; ++i) {
            const int16_t s = MuLawSample(raw[i]);
            std::memcpy(out + i * 2, &s, 2);
        }
    }
    return SUCCEEDED(mBuffers[id]->Unlock(data, locked, nullptr, 0)) && read;
}

// Lets the library decode the file into a sample of its own, then copies that into the id's
// buffer. Once the sample is loaded, each way out has to free it.
bool DSoundManager::ReadFMod(int id, const std::string& path)
{
    FSoundSample* sample = mFMod->FSOUND_Sample_Load(-1, path.c_str(), 0, 0);
    if (!sample)
        return false;
    const unsigned mode = mFMod->FSOUND_Sample_GetMode(sample);
    int frequency = 0;
    mFMod->FSOUND_Sample_GetDefaults(sample, &frequency, nullptr, nullptr, nullptr);
    // The library reports the layout as mode bits, and anything not marked as 8-bit or mono is
    // handled as 16-bit or stereo.
    const int bits = (mode & 0x08) ? 8 : 16;
    const int channels = (mode & 0x20) ? 1 : 2;
    // The length counts frames, not bytes: 441000 frames of 16-bit stereo become 1764000. It is
    // widened before multiplying so that the limit check sees the true size.
    const uint64_t byteLength =
        uint64_t(mFMod->FSOUND_Sample_GetLength(sample)) * uint64_t(channels * bits / 8);
    if (byteLength == 0 || byteLength > kMaxSoundBytes ||
        !CreateBuffer(id, channels, frequency, bits, uint32_t(byteLength))) {
        mFMod->FSOUND_Sample_Free(sample);
        return false;
    }
    void* data = nullptr;
    DWORD locked = 0;
    if (SUCCEEDED(mBuffers[id]->Lock(0, uint32_t(byteLength), &data, &locked, nullptr, nullptr, 0))) {
        void* part1 = nullptr;
        void* part2 = nullptr;
        unsigned length1 = 0, length2 = 0;
        if (mFMod->FSOUND_Sample_Lock(sample, 0, int(byteLength), &part1, &part2, &length1, &length2)) {
            // The two locks may grant different lengths, and the smaller one keeps the copy inside
            // both blocks.
            std::memcpy(data, part1, std::min<size_t>(length1, locked));
            mFMod->FSOUND_Sample_Unlock(sample, part1, part2, length1, length2);
        }
        mBuffers[id]->Unlock(data, locked, nullptr, 0);
    }
    mFMod->FSOUND_Sample_Free(sample);
    return true;
}

// Saves the id's samples as a ".wav" that ReadWav can check against its source. The samples are
// scrambled inside the locked buffer itself, so they must be restored before it is unlocked.
bool DSoundManager::WriteCache(int id, const std::string& cachePath, const std::string& sourcePath)
{
    if (cachePath.empty() || id < 0 || id >= kMaxSounds || !mBuffers[id])
        return false;
    void* data = nullptr;
    DWORD locked = 0;
    const uint32_t n = mByteLengths[id];
    if (FAILED(mBuffers[id]->Lock(0, n, &data, &locked, nullptr, nullptr, 0)))
        return false;
    std::ofstream out(NativeSoundPath(cachePath), std::ios::binary | std::ios::trunc);
    if (!out) {
        // From the lock on, leaving early has to unlock the buffer again.
        mBuffers[id]->Unlock(data, locked, nullptr, 0);
        return false;
    }
    DWORD formatSize = 0;
    // The first call asks just for the size of the format. The block is made at least as large as
    // the structure, so the copy below does not read past its end.
    mBuffers[id]->GetFormat(nullptr, 0, &formatSize);
    std::vector<uint8_t> formatBlock(std::max<DWORD>(formatSize, sizeof(WAVEFORMATEX)), 0);
    mBuffers[id]->GetFormat(reinterpret_cast<WAVEFORMATEX*>(formatBlock.data()), formatSize, nullptr);
    WAVEFORMATEX format;
    std::memcpy(&format, formatBlock.data(), sizeof format);
    const uint32_t align = uint32_t(format.nChannels) * format.wBitsPerSample / 8;
    const uint64_t time = orvel::file_write_time(sourcePath.c_str());
    // The length is stored in 16 bits, which caps the path at 65535 characters.
    const uint32_t length = uint32_t(std::min<size_t>(sourcePath.size(), 0xFFFF));
    std::string head;
    head += "RIFF";
    PutU32(head, n + 36);
    head += "WAVEfmt ";
    PutU32(head, 16);
    PutU16(head, 1);
    PutU16(head, format.nChannels);
    PutU32(head, format.nSamplesPerSec);
    PutU32(head, format.nSamplesPerSec * align);
    PutU16(head, align);
    PutU16(head, format.wBitsPerSample);
    head += "dep ";
    // The chunk holds 2 bytes of length, the path and 8 bytes of time, so a 20-character path
    // makes 30. It and the key chunk must precede "data", where ReadWav stops.
    PutU32(head, length + 10);
    PutU16(head, length);
    head.append(sourcePath, 0, length);
    // The low half of the time goes first, matching the order in which ReadWav joins the two.
    PutU32(head, uint32_t(time));
    PutU32(head, uint32_t(time >> 32));
    head += "xor ";
    PutU32(head, 1);
    head.push_back(char(kCacheKey));
    head += "data";
    PutU32(head, n);
    out.write(head.data(), std::streamsize(head.size()));
    auto* bytes = static_cast<uint8_t*>(data);
    for (uint32_t i = 0; i < n; ++i)
        bytes[i] ^= kCacheKey;
    out.write(reinterpret_cast<const char*>(bytes), n);
    out.close();
    // A second XOR with the same key brings the samples back: 0x10 becomes 0x4A and then 0x10
    // again. Without it the loaded sound would play as noise.
    for (uint32_t i = 0; i < n; ++i)
        bytes[i] ^= kCacheKey;
    return SUCCEEDED(mBuffers[id]->Unlock(data, locked, nullptr, 0));
}

} // namespace Kiln
