#pragma once
// A source of decoded frames for a music channel: float samples, one or two
// channels at the decoder's own rate. Decoders read from memory they own.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::music {

class Decoder
{
public:
    virtual ~Decoder() = default;
    int rate() const { return rate_; }
    int channels() const { return channels_; }
    // Up to frames frames, interleaved; 0 at the end.
    virtual long read(float* out, long frames) = 0;
    // To a frame from the start; false when the decoder cannot seek there.
    virtual bool seek(uint64_t frame) = 0;
    // Frames decoded since the start.
    virtual uint64_t tell() const = 0;
    // Frames in all; 0 when unknown.
    virtual uint64_t length() const = 0;
    // Tracker modules only: to the start of an order; the current order and row.
    virtual bool set_order(int) { return false; }
    virtual int order() const { return 0; }
    virtual int row() const { return 0; }
    virtual int order_count() const { return 0; }
    virtual bool is_module() const { return false; }

protected:
    int rate_ = 44100;
    int channels_ = 2;
};

// Each null for data it cannot decode.
std::unique_ptr<Decoder> open_module(const void* data, size_t size);
std::unique_ptr<Decoder> open_vorbis(std::vector<uint8_t> data);
std::unique_ptr<Decoder> open_mp3(const std::vector<uint8_t>& data);
std::unique_ptr<Decoder> open_wav(const std::vector<uint8_t>& data);
// Ogg Vorbis, WAV or MP3 by their first bytes.
std::unique_ptr<Decoder> open_stream(std::vector<uint8_t> data);

// PCM held in memory (16-bit or 8-bit), with optional loop points in frames.
class PcmDecoder : public Decoder
{
public:
    PcmDecoder(std::vector<uint8_t> bytes, int rate, int channels, int bits);
    // Over samples shared with others (a sample played on several channels).
    PcmDecoder(std::shared_ptr<std::vector<uint8_t>> bytes, int rate, int channels, int bits);
    long read(float* out, long frames) override;
    bool seek(uint64_t frame) override;
    uint64_t tell() const override { return position_; }
    uint64_t length() const override { return frames_; }
    const std::shared_ptr<std::vector<uint8_t>>& bytes() const { return bytes_; }
    int bits() const { return bits_; }

private:
    std::shared_ptr<std::vector<uint8_t>> bytes_;
    int bits_;
    uint64_t frames_;
    uint64_t position_ = 0;
};

// Reads a whole file; false when it cannot be opened or is larger than limit.
bool read_whole_file(const std::string& path, std::vector<uint8_t>& out, size_t limit);

} // namespace platform::music
