// The decoders: tracker modules by libopenmpt, Ogg Vorbis by libvorbisfile,
// MP3 by libmpg123 (decoded whole when opened, without the encoder's delay
// and padding where the file records them), WAV as PCM in memory.

#include "decoder.h"

#include "win/files.h"

#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace platform::music {
namespace {

// Decoded MP3 past this size is refused.
constexpr size_t max_decoded_bytes = 512u << 20;

// Adapts a libopenmpt module, which it owns and destroys. The library renders at whatever rate it
// is asked for, so the rate and stereo layout are fixed here and every read uses them.
class ModuleDecoder : public Decoder
{
public:
    explicit ModuleDecoder(openmpt_module* module) : module_(module)
    {
        rate_ = 44100;
        channels_ = 2;
    }
    ~ModuleDecoder() override { openmpt_module_destroy(module_); }
    long read(float* out, long frames) override
    {
        const size_t n = openmpt_module_read_interleaved_float_stereo(module_, rate_, size_t(frames), out);
        // Counts rendered frames, so tell() stays in the same unit as seek() and the loop range of
        // a channel.
        position_ += n;
        return long(n);
    }
    bool seek(uint64_t frame) override
    {
        // The library positions by time, so frames become seconds: frame 88200 at 44100 is 2.0
        // seconds.
        openmpt_module_set_position_seconds(module_, double(frame) / rate_);
        position_ = frame;
        return true;
    }
    uint64_t tell() const override { return position_; }
    uint64_t length() const override
    {
        // Duration in seconds times the rate, with the fraction of a frame cut off: 90.5 seconds
        // gives 3991050 frames.
        return uint64_t(openmpt_module_get_duration_seconds(module_) * rate_);
    }
    bool set_order(int order) override
    {
        // An order outside 0 to order_count() - 1 is refused before the module or position_ is
        // touched.
        if (order < 0 || order >= order_count())
            return false;
        openmpt_module_set_position_order_row(module_, order, 0);
        // An order has no frame number of its own, so the library's time after the jump is
        // converted back to frames to keep tell() in step.
        position_ = uint64_t(openmpt_module_get_position_seconds(module_) * rate_);
        return true;
    }
    int order() const override { return openmpt_module_get_current_order(module_); }
    int row() const override { return openmpt_module_get_current_row(module_); }
    int order_count() const override { return openmpt_module_get_num_orders(module_); }
    bool is_module() const override { return true; }

private:
    openmpt_module* module_;
    uint64_t position_ = 0;
};

// The data source behind the Vorbis callbacks. position never exceeds data.size(): memory_seek()
// refuses such a target and memory_read() stops at the end, which keeps the subtraction in
// memory_read() from wrapping.
struct MemoryFile
{
    std::vector<uint8_t> data;
    size_t position = 0;
};

// Follows fread: the result counts whole elements, not bytes. With 10 bytes left, size 4 and count
// 5, it copies 8 bytes and returns 2.
size_t memory_read(void* out, size_t size, size_t count, void* source)
{
    auto* file = static_cast<MemoryFile*>(source);
    // Guards the division by size below.
    if (size == 0)
        return 0;
    const size_t n = std::min(count, (file->data.size() - file->position) / size);
    std::memcpy(out, file->data.data() + file->position, n * size);
    file->position += n * size;
    return n;
}

int memory_seek(void* source, ogg_int64_t offset, int origin)
{
    auto* file = static_cast<MemoryFile*>(source);
    ogg_int64_t base = origin == SEEK_SET   ? 0
                       : origin == SEEK_CUR ? ogg_int64_t(file->position)
                                            : ogg_int64_t(file->data.size());
    const ogg_int64_t at = base + offset;
    // The end itself is a valid target, as libvorbisfile seeks there to find the stream's length.
    // A refused seek leaves the position as it was.
    if (at < 0 || at > ogg_int64_t(file->data.size()))
        return -1;
    file->position = size_t(at);
    return 0;
}

long memory_tell(void* source)
{
    return long(static_cast<MemoryFile*>(source)->position);
}

// Decodes Ogg Vorbis on demand from the compressed bytes it holds. open() must succeed before any
// other call. libvorbisfile keeps the address of file_, so the object must stay where it is once
// opened; open_vorbis() holds it by unique_ptr for its whole life.
class VorbisDecoder : public Decoder
{
public:
    explicit VorbisDecoder(std::vector<uint8_t> data) { file_.data = std::move(data); }
    ~VorbisDecoder() override
    {
        // Only a stream that libvorbisfile opened is cleared here.
        if (open_)
            ov_clear(&stream_);
    }
    bool open()
    {
        // The null entry is the close callback: the bytes belong to file_ and go away with it.
        const ov_callbacks callbacks = {&memory_read, &memory_seek, nullptr, &memory_tell};
        if (ov_open_callbacks(&file_, &stream_, nullptr, 0, callbacks) != 0)
            return false;
        // Set before the format checks, so that a stream refused below is still cleared by the
        // destructor.
        open_ = true;
        vorbis_info* info = ov_info(&stream_, -1);
        if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1000 || info->rate > 200000)
            return false;
        rate_ = int(info->rate);
        channels_ = info->channels;
        return true;
    }
    long read(float* out, long frames) override
    {
        long done = 0;
        // libvorbisfile hands back at most one decoded block per call, often far less than asked
        // for, so the loop goes on until the buffer is full or the stream gives no more.
        while (done < frames) {
            float** pcm = nullptr;
            int section = 0;
            const long n = ov_read_float(&stream_, &pcm, int(frames - done), &section);
            // Zero is the end of the stream and a negative value an error. Both end this call with
            // the frames gathered so far.
            if (n <= 0)
                break;
            // A chained stream may change its channel count: keep ours.
            const int have = ov_info(&stream_, section) ? ov_info(&stream_, section)->channels : channels_;
            // Converts one array per channel into interleaved samples. When a mono section follows
            // a stereo start, min(1, 0) picks array 0 for the right side too; when a stereo
            // section follows a mono start, only its first channel is used.
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < channels_; ++c)
                    out[(done + i) * channels_ + c] = pcm[std::min(c, have - 1)][i];
            done += n;
        }
        position_ += uint64_t(done);
        return done;
    }
    bool seek(uint64_t frame) override
    {
        // On failure position_ keeps its old value, so tell() does not report a move that was
        // refused.
        if (ov_pcm_seek(&stream_, ogg_int64_t(frame)) != 0)
            return false;
        position_ = frame;
        return true;
    }
    uint64_t tell() const override { return position_; }
    uint64_t length() const override
    {
        // The library function takes a non-const pointer, hence the cast. Its negative error codes
        // become 0, the value for an unknown length.
        const ogg_int64_t total = ov_pcm_total(const_cast<OggVorbis_File*>(&stream_), -1);
        return total > 0 ? uint64_t(total) : 0;
    }

private:
    MemoryFile file_;
    OggVorbis_File stream_ = {};
    bool open_ = false;
    uint64_t position_ = 0;
};

// Builds the value byte by byte, so neither the alignment of p nor the machine's byte order
// matters. Each byte is widened first, since shifting a promoted int by 24 could reach the sign
// bit. Bytes 44 AC 00 00 (hex) give 44100.
uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint16_t le16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

} // namespace

PcmDecoder::PcmDecoder(std::vector<uint8_t> bytes, int rate, int channels, int bits)
    : PcmDecoder(std::make_shared<std::vector<uint8_t>>(std::move(bytes)), rate, channels, bits)
{
}

// Shares the sample bytes without copying them, while position_ belongs to this decoder, so
// several can play one buffer at different places. channels * bits / 8 must not be zero, as it
// divides the size.
PcmDecoder::PcmDecoder(std::shared_ptr<std::vector<uint8_t>> bytes, int rate, int channels, int bits)
    : bytes_(std::move(bytes)), bits_(bits)
{
    rate_ = rate;
    channels_ = channels;
    // A trailing partial frame is left out: 10 bytes of 16-bit stereo make 2 frames of 4 bytes.
    frames_ = bytes_->size() / size_t(channels * bits / 8);
}

long PcmDecoder::read(float* out, long frames)
{
    // The inner min keeps the subtraction from going below zero, so a position at the end gives 0
    // frames.
    const long n = long(std::min<uint64_t>(uint64_t(frames), frames_ - std::min(position_, frames_)));
    const size_t bytes_per_sample = size_t(bits_ / 8);
    const uint8_t* p = bytes_->data() + position_ * channels_ * bytes_per_sample;
    for (long i = 0; i < n * channels_; ++i) {
        if (bits_ == 8) {
            // 8-bit samples are unsigned with silence at 128: 0 becomes -1.0, 128 becomes 0.0 and
            // 255 about 0.992.
            out[i] = (float(p[i]) - 128.0f) / 128.0f;
        } else {
            // Copied with memcpy because the byte buffer is not an array of int16_t and must not
            // be read through such a pointer.
            int16_t v;
            std::memcpy(&v, p + size_t(i) * 2, 2);
            out[i] = float(v) / 32768.0f;
        }
    }
    position_ += uint64_t(n);
    return n;
}

bool PcmDecoder::seek(uint64_t frame)
{
    // frame == frames_ is allowed and makes the next read return 0.
    if (frame > frames_)
        return false;
    position_ = frame;
    return true;
}

std::unique_ptr<Decoder> open_module(const void* data, size_t size)
{
    if (!data || size == 0)
        return nullptr;
    // libopenmpt does not need the input after the module is created, so the caller may free data
    // once this returns.
    openmpt_module* module = openmpt_module_create_from_memory2(data, size, &openmpt_log_func_silent, nullptr,
                                                                nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!module)
        return nullptr;
    return std::make_unique<ModuleDecoder>(module);
}

std::unique_ptr<Decoder> open_vorbis(std::vector<uint8_t> data)
{
    auto decoder = std::make_unique<VorbisDecoder>(std::move(data));
    if (!decoder->open())
        return nullptr;
    return decoder;
}

std::unique_ptr<Decoder> open_mp3(const std::vector<uint8_t>& data)
{
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    if (!handle)
        return nullptr;
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Gapless: where the file's information frame records the encoder's
    // delay and padding, they are dropped, so a looped sound joins without a
    // pause. Asked for here rather than left to the library's build default.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS, 0);
    // Clears the accepted formats and then allows only signed 16-bit mono or stereo, so the output
    // can go to PcmDecoder without conversion.
    mpg123_format_none(handle);
    for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(handle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    std::unique_ptr<Decoder> result;
    if (mpg123_open_feed(handle) == MPG123_OK && mpg123_feed(handle, data.data(), data.size()) == MPG123_OK) {
        std::vector<uint8_t> pcm;
        long rate = 0;
        int channels = 0, encoding = 0;
        unsigned char chunk[16384];
        for (;;) {
            size_t done = 0;
            const int status = mpg123_read(handle, chunk, sizeof chunk, &done);
            // Reported before the first samples of a format, which is how rate and channels get
            // their values. The loop then carries on reading.
            if (status == MPG123_NEW_FORMAT)
                mpg123_getformat(handle, &rate, &channels, &encoding);
            // Appended before the status is judged, because the call that reports the end can
            // still deliver bytes.
            pcm.insert(pcm.end(), chunk, chunk + done);
            if (pcm.size() > max_decoded_bytes) {
                // Emptying pcm makes the check after the loop fail, so an oversized file returns
                // null and not a shortened sound.
                pcm.clear();
                break;
            }
            if (status != MPG123_OK && status != MPG123_NEW_FORMAT)
                break;
        }
        if (rate > 0 && (channels == 1 || channels == 2) && !pcm.empty()) {
            // Keeps whole frames only: for stereo, 4 bytes each, so 4098 bytes become 4096.
            pcm.resize(pcm.size() - pcm.size() % size_t(2 * channels));
            result = std::make_unique<PcmDecoder>(std::move(pcm), int(rate), channels, 16);
        }
    }
    mpg123_delete(handle);
    return result;
}

std::unique_ptr<Decoder> open_wav(const std::vector<uint8_t>& data)
{
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 ||
        std::memcmp(data.data() + 8, "WAVE", 4) != 0)
        return nullptr;
    int channels = 1, rate = 22050, bits = 16;
    uint8_t key = 0;
    size_t at = 12;
    // Walks the chunks, each a 4-byte name and a 4-byte size before its body. The data chunk ends
    // the walk, so the format and key count only if they come before it.
    while (at + 8 <= data.size()) {
        const uint32_t size = le32(data.data() + at + 4);
        const uint8_t* body = data.data() + at + 8;
        const size_t left = data.size() - at - 8;
        if (std::memcmp(data.data() + at, "fmt ", 4) == 0) {
            // Format tag 1 is plain PCM. Checking left as well as size keeps the field reads below
            // inside the file.
            if (size < 16 || left < 16 || le16(body) != 1)
                return nullptr;
            channels = le16(body + 2);
            rate = int(le32(body + 4));
            bits = le16(body + 14);
            // These limits also keep the frame size used for the data chunk from being zero.
            if (channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate < 1000 || rate > 200000)
                return nullptr;
        } else if (std::memcmp(data.data() + at, "xor ", 4) == 0) {
            // The sound manager's cache files scramble their samples with a key.
            if (size >= 1 && left >= 1)
                key = body[0];
        } else if (std::memcmp(data.data() + at, "data", 4) == 0) {
            // A data chunk that claims more than the file holds is cut to what is there: a size of
            // 1000 with 600 bytes left plays 600.
            size_t bytes = std::min<size_t>(size, left);
            bytes -= bytes % size_t(channels * bits / 8);
            if (bytes == 0)
                return nullptr;
            std::vector<uint8_t> pcm(body, body + bytes);
            for (uint8_t& b : pcm)
                b ^= key;
            return std::make_unique<PcmDecoder>(std::move(pcm), rate, channels, bits);
        }
        // Past this check the chunk fits, so the advance below cannot carry at beyond data.size().
        if (size > left)
            return nullptr;
        at += 8 + size;
    }
    return nullptr;
}

std::unique_ptr<Decoder> open_stream(std::vector<uint8_t> data)
{
    // Only the Vorbis decoder goes on reading the compressed bytes, so they are moved into it; the
    // other two build their own PCM.
    if (data.size() >= 4 && std::memcmp(data.data(), "OggS", 4) == 0)
        return open_vorbis(std::move(data));
    if (data.size() >= 4 && std::memcmp(data.data(), "RIFF", 4) == 0)
        return open_wav(data);
    // MP3 files have no single leading signature, as some start with a tag, so whatever is left
    // goes to mpg123, which yields null if nothing decodes.
    return open_mp3(data);
}

bool read_whole_file(const std::string& path, std::vector<uint8_t>& out, size_t limit)
{
    std::ifstream in(platform::native_path(path.c_str()), std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    // The file was opened at its end, so the first tellg() is its size. It is checked against
    // limit before any memory is taken.
    const std::streamoff size = in.tellg();
    if (size < 0 || size_t(size) > limit)
        return false;
    out.resize(size_t(size));
    in.seekg(0);
    return bool(in.read(reinterpret_cast<char*>(out.data()), size));
}

} // namespace platform::music
