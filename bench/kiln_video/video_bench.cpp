// Decoding a 1280x720 VP8 clip into an image next to libvpx's decoding
// alone, and the YUV to ARGB conversion next to libyuv's I420ToARGB on the
// same decoded frames.

#include "BenchCommon.h"

#include "kiln/base/PakFile.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/video/VP8Stream.h"
#include "kiln/video/YuvToArgb.h"

#include <libyuv.h>
#include <vpx/vp8cx.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>
#include <vpx/vpx_encoder.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrames = 30;

// One compressed VP8 frame as the encoder delivered it.
struct Frame
{
    std::vector<uint8_t> data;
};

// Appends the lowest byte first, whatever the machine's own order: 30 becomes 1E 00 00 00.
void put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

// Moving gradients, so that every frame has real work in it.
std::vector<Frame> encode_clip()
{
    vpx_codec_enc_cfg_t cfg;
    vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &cfg, 0);
    cfg.g_w = kWidth;
    cfg.g_h = kHeight;
    // A tick is one thirtieth of a second, so the frame number f can serve as the time stamp.
    cfg.g_timebase = {1, 30};
    // No look-ahead, so the encoder does not hold frames back to study later ones.
    cfg.g_lag_in_frames = 0;
    cfg.rc_target_bitrate = 3000;
    vpx_codec_ctx_t codec;
    vpx_codec_enc_init(&codec, vpx_codec_vp8_cx(), &cfg, 0);
    vpx_image_t img;
    vpx_img_alloc(&img, VPX_IMG_FMT_I420, kWidth, kHeight, 1);
    std::vector<Frame> frames;
    // Runs one pass more than there are pictures: at f = 30 a null image is passed, which tells
    // the encoder to flush what it still holds.
    for (int f = 0; f <= kFrames; ++f) {
        // Rows are addressed through the stride, which may be wider than the picture.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                img.planes[0][y * img.stride[0] + x] = uint8_t((x + y + f * 4) & 0xFF);
        for (int y = 0; y < kHeight / 2; ++y)
            for (int x = 0; x < kWidth / 2; ++x) {
                img.planes[1][y * img.stride[1] + x] = uint8_t((x * 2 + f * 3) & 0xFF);
                img.planes[2][y * img.stride[2] + x] = uint8_t((y * 3 + f) & 0xFF);
            }
        vpx_codec_encode(&codec, f < kFrames ? &img : nullptr, f, 1, 0, VPX_DL_REALTIME);
        vpx_codec_iter_t iter = nullptr;
        // One call may yield several packets or none, and not every packet is a frame. The packet
        // memory belongs to the encoder and lasts until its next call, so the bytes are copied.
        while (const vpx_codec_cx_pkt_t* pkt = vpx_codec_get_cx_data(&codec, &iter))
            if (pkt->kind == VPX_CODEC_CX_FRAME_PKT) {
                const auto* bytes = static_cast<const uint8_t*>(pkt->data.frame.buf);
                frames.push_back({std::vector<uint8_t>(bytes, bytes + pkt->data.frame.sz)});
            }
    }
    vpx_img_free(&img);
    vpx_codec_destroy(&codec);
    return frames;
}

// Wraps the frames in an IVF container: a 32 byte header, then for each frame its size, an 8 byte
// time stamp written as two halves, and the data.
std::string ivf_file(const std::vector<Frame>& frames)
{
    std::string out = "DKIF";
    // The length is given explicitly because the literal contains zero bytes and would otherwise
    // end at the first. It holds version 0, the header length 32 and the codec name.
    out += std::string("\0\0\x20\0VP80", 8);
    // Width and height are 16-bit, low byte first: 1280 is written as 00 05 and 720 as D0 02.
    out += char(kWidth & 0xFF);
    out += char(kWidth >> 8);
    out += char(kHeight & 0xFF);
    out += char(kHeight >> 8);
    // Rate 30 over scale 1, followed by the frame count and an unused field.
    put32(out, 30);
    put32(out, 1);
    put32(out, uint32_t(frames.size()));
    put32(out, 0);
    for (size_t i = 0; i < frames.size(); ++i) {
        put32(out, uint32_t(frames[i].data.size()));
        put32(out, uint32_t(i));
        put32(out, 0);
        out.append(reinterpret_cast<const char*>(frames[i].data.data()), frames[i].data.size());
    }
    return out;
}

} // namespace

int main()
{
    const std::vector<Frame> frames = encode_clip();
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "kiln_video_bench.ivf";
    // The temporary stream closes the file at the end of the statement, before the stream under
    // test opens it.
    std::ofstream(path, std::ios::binary) << ivf_file(frames);

    Kiln::MemoryImage image;
    image.Create(kWidth, kHeight);
    const auto [ours, decodeOnly] = bench::best_in_turn(
        [&] {
            // Opened anew each round, so this side also pays for reading the file and converting
            // to ARGB, while the reference decodes from memory and leaves the planes as they are.
            Kiln::VP8Stream stream(path.string());
            while (stream.read_frame())
                stream.copy_frame(&image);
        },
        [&] {
            // VP8 frames build on earlier ones, so a round starts with a fresh decoder at the
            // first frame.
            vpx_codec_ctx_t decoder;
            vpx_codec_dec_init(&decoder, vpx_codec_vp8_dx(), nullptr, 0);
            for (const Frame& frame : frames) {
                vpx_codec_decode(&decoder, frame.data.data(), unsigned(frame.data.size()), nullptr, 0);
                vpx_codec_iter_t iter = nullptr;
                vpx_codec_get_frame(&decoder, &iter);
            }
            vpx_codec_destroy(&decoder);
        });
    bench::report("vp8 720p decode to ARGB vs libvpx decode", ours, decodeOnly);

    // The decoded pictures, kept for both conversions.
    std::vector<std::vector<uint8_t>> y, u, v;
    {
        vpx_codec_ctx_t decoder;
        vpx_codec_dec_init(&decoder, vpx_codec_vp8_dx(), nullptr, 0);
        for (const Frame& frame : frames) {
            vpx_codec_decode(&decoder, frame.data.data(), unsigned(frame.data.size()), nullptr, 0);
            vpx_codec_iter_t iter = nullptr;
            const vpx_image_t* pic = vpx_codec_get_frame(&decoder, &iter);
            // A packet without a picture adds nothing to any of the lists, which keeps their
            // indexes in step.
            if (!pic)
                continue;
            y.emplace_back(size_t(kWidth) * kHeight);
            u.emplace_back(size_t(kWidth / 2) * (kHeight / 2));
            v.emplace_back(size_t(kWidth / 2) * (kHeight / 2));
            // Copied row by row to drop the decoder's padding; afterwards the strides are exactly
            // 1280 for luma and 640 for chroma. The planes belong to the decoder, so this has to
            // happen before it is destroyed.
            for (int r = 0; r < kHeight; ++r)
                std::memcpy(&y.back()[size_t(r) * kWidth], pic->planes[0] + r * pic->stride[0], kWidth);
            for (int r = 0; r < kHeight / 2; ++r) {
                std::memcpy(&u.back()[size_t(r) * kWidth / 2], pic->planes[1] + r * pic->stride[1],
                            kWidth / 2);
                std::memcpy(&v.back()[size_t(r) * kWidth / 2], pic->planes[2] + r * pic->stride[2],
                            kWidth / 2);
            }
        }
        vpx_codec_destroy(&decoder);
    }
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    const auto [convert, libyuv] = bench::best_in_turn(
        [&] {
            // All pictures are written to the same pixel buffer, so only conversion is timed. Its
            // stride is in bytes, 1280 * 4 = 5120.
            for (size_t i = 0; i < y.size(); ++i) {
                Kiln::YuvPlanes planes{y[i].data(), u[i].data(), v[i].data(), kWidth,
                                       kWidth / 2,  kWidth / 2,  kWidth,      kHeight};
                Kiln::yuv_to_rgb(planes, pixels.data(), kWidth * 4);
            }
        },
        [&] {
            // libyuv's ARGB is blue first in memory, which a little-endian machine reads as the
            // 32-bit value 0xAARRGGBB.
            for (size_t i = 0; i < y.size(); ++i)
                libyuv::I420ToARGB(y[i].data(), kWidth, u[i].data(), kWidth / 2, v[i].data(), kWidth / 2,
                                   reinterpret_cast<uint8_t*>(pixels.data()), kWidth * 4, kWidth, kHeight);
        });
    bench::report("yuv to argb 720p vs libyuv I420ToARGB", convert, libyuv);
    std::filesystem::remove(path);
    return 0;
}
