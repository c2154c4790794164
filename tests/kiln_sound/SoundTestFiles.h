/*
 * Builds whole sound files in memory as byte strings, so a test can alter a field or cut the bytes
 * before WorkFolder puts them on disk. Interleaved 16-bit samples, usually from sine, go into the
 * WAV, Ogg and MP3 builders, while the AU builder takes data that is already encoded. The WAV
 * pieces can also be joined by hand, which is how malformed files are made.
 */
#pragma once
// Sound files for the sound tests, written byte by byte (WAV, AU) or encoded
// with the reference encoders (Ogg Vorbis with libvorbisenc, MP3 with LAME),
// and a working folder that is the current folder while a test runs.

#include "TestFiles.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace sound_test {

// Little-endian, and bits above the low 16 are dropped: 0x1234 is written as 34 12.
inline void put16(std::string& out, uint32_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}
inline void put32(std::string& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
// Big-endian, as the AU header needs: 24 is written as 00 00 00 18.
inline void put32be(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((v >> shift) & 0xFF));
}

// The name must be exactly four characters, since it is not padded. The size counts the body
// alone, and an odd body gets no pad byte.
inline std::string chunk(const std::string& name, const std::string& body)
{
    std::string out = name;
    put32(out, uint32_t(body.size()));
    return out + body;
}

inline std::string fmt_body(int tag, int channels, int rate, int bits)
{
    std::string body;
    put16(body, uint32_t(tag));
    put16(body, uint32_t(channels));
    put32(body, uint32_t(rate));
    // Bytes per second, then bytes per frame: 16-bit stereo at 44100 Hz gives 176400 and 4.
    put32(body, uint32_t(rate * channels * bits / 8));
    put16(body, uint32_t(channels * bits / 8));
    put16(body, uint32_t(bits));
    return body;
}

inline std::string riff(const std::string& chunks)
{
    std::string out = "RIFF";
    // The size covers the 4 bytes of "WAVE" and the chunks, but not "RIFF" or the size field
    // itself.
    put32(out, uint32_t(chunks.size() + 4));
    return out + "WAVE" + chunks;
}

inline std::string pcm_bytes(const std::vector<int16_t>& samples)
{
    return std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
}

// All channels carry the same value. An amplitude up to 1 stays within 16 bits, as the peak is
// then 32767.
inline std::vector<int16_t> sine(double amplitude, double hz, int rate, int frames, int channels)
{
    std::vector<int16_t> out(size_t(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[size_t(i) * channels + c] =
                int16_t(std::lrint(amplitude * 32767 * std::sin(2 * M_PI * hz * i / rate)));
    return out;
}

inline std::string wav(int channels, int rate, const std::vector<int16_t>& samples)
{
    return riff(chunk("fmt ", fmt_body(1, channels, rate, 16)) + chunk("data", pcm_bytes(samples)));
}

inline std::string au(uint32_t encoding, uint32_t rate, uint32_t channels, const std::string& data)
{
    std::string out = ".snd";
    // Offset of the data: the magic and five 32-bit fields take 24 bytes.
    put32be(out, 24);
    put32be(out, uint32_t(data.size()));
    put32be(out, encoding);
    put32be(out, rate);
    put32be(out, channels);
    return out + data;
}

// Ogg Vorbis of the samples (interleaved 16-bit).
inline std::string ogg(int channels, int rate, const std::vector<int16_t>& samples)
{
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, channels, rate, 0.6f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    std::string out;
    ogg_packet header, comments, code;
    vorbis_analysis_headerout(&dsp, &comment, &header, &comments, &code);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &code);
    ogg_page page;
    // Flushing forces the three header packets out now, so that audio starts on a new page, as
    // Vorbis in Ogg requires.
    while (ogg_stream_flush(&stream, &page)) {
        out.append(reinterpret_cast<char*>(page.header), size_t(page.header_len));
        out.append(reinterpret_cast<char*>(page.body), size_t(page.body_len));
    }
    const int frames = int(samples.size() / size_t(channels));
    const int step = 1024;
    // Feeds blocks of up to 1024 frames, then makes one more pass with nothing left. 2205 frames
    // go in as 1024, 1024 and 157, and the fourth pass has n = -867.
    for (int at = 0;; at += step) {
        const int n = std::min(step, frames - at);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, n);
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[size_t(at + i) * channels + c] / 32768.0f;
        }
        // Writing 0 frames tells the encoder that the stream has ended.
        vorbis_analysis_wrote(&dsp, n > 0 ? n : 0);
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) {
                    out.append(reinterpret_cast<char*>(page.header), size_t(page.header_len));
                    out.append(reinterpret_cast<char*>(page.body), size_t(page.body_len));
                }
            }
        }
        // Leaves only after the loop above has drained the blocks released by the end signal;
        // breaking earlier would lose the tail.
        if (n <= 0)
            break;
    }
    while (ogg_stream_flush(&stream, &page)) {
        out.append(reinterpret_cast<char*>(page.header), size_t(page.header_len));
        out.append(reinterpret_cast<char*>(page.body), size_t(page.body_len));
    }
    // Cleared in reverse order of setup, because the block depends on the encoder state and that
    // on the info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// MP3 of the samples (interleaved 16-bit, 1 or 2 channels). Like the LAME
// command-line tool, it writes the encoder's information frame at the start:
// the frame count and the encoder's delay and padding, from which a decoder
// gives back exactly the samples encoded.
inline std::string mp3(int channels, int rate, const std::vector<int16_t>& samples)
{
    lame_global_flags* lame = lame_init();
    lame_set_num_channels(lame, channels);
    lame_set_in_samplerate(lame, rate);
    // Equal input and output rates keep LAME from resampling.
    lame_set_out_samplerate(lame, rate);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame, 128);
    lame_init_params(lame);
    const int frames = int(samples.size() / size_t(channels));
    // LAME's worst case is 1.25 bytes a sample plus 7200, and the rest is spare room: 4410 frames
    // get 29096 bytes.
    std::vector<unsigned char> buffer(size_t(frames) * 5 / 4 + 7200 + 16384);
    int n;
    if (channels == 1)
        n = lame_encode_buffer(lame, samples.data(), samples.data(), frames, buffer.data(),
                               int(buffer.size()));
    else
        n = lame_encode_buffer_interleaved(lame, const_cast<short*>(samples.data()), frames, buffer.data(),
                                           int(buffer.size()));
    // A negative result is an error code, which counts as no bytes here.
    std::string out(reinterpret_cast<char*>(buffer.data()), size_t(std::max(n, 0)));
    n = lame_encode_flush(lame, buffer.data(), int(buffer.size()));
    out.append(reinterpret_cast<char*>(buffer.data()), size_t(std::max(n, 0)));
    // The encoder left room for the information frame as its first frame.
    const size_t tag = lame_get_lametag_frame(lame, buffer.data(), buffer.size());
    if (tag > 0 && tag <= out.size())
        out.replace(0, tag, reinterpret_cast<char*>(buffer.data()), tag);
    lame_close(lame);
    return out;
}

// A four-channel tracker module: one looping square-wave sample, one note at
// the start of each order's pattern (a higher note in each later order).
inline std::string tracker_module(int orders)
{
    std::string out(20, '\0');
    out.replace(0, 9, "test song");
    for (int i = 0; i < 31; ++i) {
        std::string sample(30, '\0');
        if (i == 0) {
            sample[22] = 0;
            sample[23] = 32; // 32 words
            sample[25] = 64; // volume
            sample[29] = 32; // loops over all 32 words
        } else {
            sample[29] = 1;
        }
        out += sample;
    }
    out.push_back(char(orders));
    out.push_back(char(127));
    std::string table(128, '\0');
    for (int i = 0; i < orders; ++i)
        table[size_t(i)] = char(i);
    out += table;
    out += "M.K.";
    for (int p = 0; p < orders; ++p) {
        std::string pattern(1024, '\0');
        // Halving the period raises the note by an octave: 428, 214, 107.
        const int period = 428 >> p;
        // The period is split over two bytes: 428 is 0x1AC, stored as 01 AC. The high half of the
        // third byte selects sample 1.
        pattern[0] = char((period >> 8) & 0x0F);
        pattern[1] = char(period & 0xFF);
        pattern[2] = char(0x10);
        out += pattern;
    }
    // 32 signed bytes high and 32 low form the square wave, matching the 32 words declared in the
    // first sample header.
    for (int i = 0; i < 64; ++i)
        out.push_back(char(i < 32 ? 100 : -100));
    return out;
}

// A fresh folder that is the current folder for the test's life.
class WorkFolder
{
public:
    WorkFolder()
    {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/kiln_sound_XXXXXX";
        path_ = ::mkdtemp(pattern);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~WorkFolder()
    {
        // Steps out of the folder before deleting it. The error code overload keeps a failed
        // removal from throwing out of the destructor.
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& name, const std::string& bytes) const
    {
        test_files::write_file(path_ / name, bytes);
    }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

} // namespace sound_test
