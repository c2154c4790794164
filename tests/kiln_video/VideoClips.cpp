/*
 * Builds whole video files in memory as byte strings, so that the tests need no stored clips. One
 * IVF builder runs the VP8 encoder on flat colours; the other writes zeros under size fields the
 * caller chooses, which may disagree with the data. Both share the header and little-endian
 * helpers. The Theora builder feeds encoder packets through an Ogg stream and appends the finished
 * pages. expected_rgb gives the colour a decoded flat frame is compared with.
 */
#include "VideoClips.h"

#include "kiln/graphics/VideoImage.h"

#include <cstring>
#include <stdexcept>

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

namespace video_test {

namespace {

// Writes low byte first and never grows the string, so at + 2 must lie within it.
void put16(std::string& out, size_t at, uint16_t v)
{
    out[at] = char(v & 0xFF);
    out[at + 1] = char(v >> 8);
}

// Low byte first, as in put16: 5000 is 0x1388 and is stored as 88 13 00 00. The four bytes must
// already exist.
void put32(std::string& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = char((v >> (8 * i)) & 0xFF);
}

std::string ivf_header(int width, int height, uint32_t rate, uint32_t scale, int count)
{
    // Starting from zeros leaves the fields not set below, such as the version at offset 4, at 0.
    std::string h(32, '\0');
    std::memcpy(&h[0], "DKIF", 4);
    // The header's own length, which tells a reader where the first frame record starts.
    put16(h, 6, 32);
    std::memcpy(&h[8], "VP80", 4);
    put16(h, 12, uint16_t(width));
    put16(h, 14, uint16_t(height));
    put32(h, 16, rate);
    put32(h, 20, scale);
    put32(h, 24, uint32_t(count));
    return h;
}

// The size field counts the data only, not these 12 bytes. The timestamp field is 8 bytes wide;
// its upper half stays 0.
std::string frame_record(const void* data, uint32_t size, uint32_t stamp)
{
    std::string r(12, '\0');
    put32(r, 0, size);
    put32(r, 4, stamp);
    r.append(static_cast<const char*>(data), size);
    return r;
}

} // namespace

// Uses Kiln's own tables, so tests compare against the same conversion rules. The two green parts
// are 16-bit fixed point and are added before the shift, so the fraction is dropped once; red and
// blue entries are already whole numbers.
void expected_rgb(Yuv c, int rgb[3])
{
    const Kiln::YCbCrTables& t = Kiln::GetYCbCrTables();
    rgb[0] = t.Clamp(c.y + t.redFromCr[c.v]);
    rgb[1] = t.Clamp(c.y + ((t.greenFromCb[c.u] + t.greenFromCr[c.v]) >> 16));
    rgb[2] = t.Clamp(c.y + t.blueFromCb[c.u]);
}

std::string make_ivf(int width, int height, const std::vector<Yuv>& frames, uint32_t rate, uint32_t scale,
                     int frameCount)
{
    vpx_codec_enc_cfg_t cfg;
    if (vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &cfg, 0) != VPX_CODEC_OK)
        throw std::runtime_error("no VP8 encoder");
    cfg.g_w = unsigned(width);
    cfg.g_h = unsigned(height);
    // Only the encoder sees this time base; the file's header takes the caller's rate and scale.
    cfg.g_timebase.num = 1;
    cfg.g_timebase.den = 30;
    // No look-ahead, so a frame's packet is ready right after its encode call. The low quantizer
    // range below keeps flat colours close to their input.
    cfg.g_lag_in_frames = 0;
    cfg.rc_target_bitrate = 4000;
    cfg.rc_min_quantizer = 0;
    cfg.rc_max_quantizer = 8;
    vpx_codec_ctx_t codec;
    if (vpx_codec_enc_init(&codec, vpx_codec_vp8_cx(), &cfg, 0) != VPX_CODEC_OK)
        throw std::runtime_error("VP8 encoder fails");
    vpx_image_t img;
    vpx_img_alloc(&img, VPX_IMG_FMT_I420, unsigned(width), unsigned(height), 1);
    std::string body;
    int written = 0;
    // Moves the waiting packets into body. The bytes belong to the codec and last only until its
    // next call, so they are copied at once; packets that are not frames are skipped.
    auto drain = [&] {
        vpx_codec_iter_t iter = nullptr;
        while (const vpx_codec_cx_pkt_t* pkt = vpx_codec_get_cx_data(&codec, &iter)) {
            if (pkt->kind != VPX_CODEC_CX_FRAME_PKT)
                continue;
            body += frame_record(pkt->data.frame.buf, uint32_t(pkt->data.frame.sz),
                                 uint32_t(pkt->data.frame.pts));
            ++written;
        }
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        // Chroma is half size rounded up: 33x17 has 17x9 chroma samples. Rows are filled one by
        // one because the stride may exceed the width.
        const int cw = (width + 1) / 2, ch = (height + 1) / 2;
        for (int y = 0; y < height; ++y)
            std::memset(img.planes[0] + y * img.stride[0], frames[i].y, size_t(width));
        for (int y = 0; y < ch; ++y) {
            std::memset(img.planes[1] + y * img.stride[1], frames[i].u, size_t(cw));
            std::memset(img.planes[2] + y * img.stride[2], frames[i].v, size_t(cw));
        }
        // The first frame is forced to be a key frame, since decoding has to start from one.
        vpx_codec_encode(&codec, &img, vpx_codec_pts_t(i), 1, i == 0 ? VPX_EFLAG_FORCE_KF : 0,
                         VPX_DL_BEST_QUALITY);
        drain();
    }
    // A null image tells the encoder to flush what it still holds.
    vpx_codec_encode(&codec, nullptr, 0, 1, 0, VPX_DL_BEST_QUALITY);
    drain();
    vpx_img_free(&img);
    vpx_codec_destroy(&codec);
    // The header is built last because the real count is known only now; a frameCount of 0 or more
    // is written as given, even if wrong.
    return ivf_header(width, height, rate, scale, frameCount < 0 ? written : frameCount) + body;
}

std::string make_ivf_records(uint32_t rate, uint32_t scale, int frameCount,
                             const std::vector<std::pair<uint32_t, uint32_t>>& records,
                             uint32_t lastFrameBytes)
{
    std::string out = ivf_header(16, 16, rate, scale, frameCount);
    for (size_t i = 0; i < records.size(); ++i) {
        uint32_t bytes = records[i].first;
        // Only the data shrinks; the size field below keeps the claimed value. That also lets a
        // test claim nearly 4 GB without allocating it.
        if (i + 1 == records.size() && lastFrameBytes != UINT32_MAX)
            bytes = lastFrameBytes;
        std::string record(12, '\0');
        put32(record, 0, records[i].first);
        put32(record, 4, records[i].second);
        out += record + std::string(bytes, '\0');
    }
    return out;
}

std::string make_ogv(int width, int height, const std::vector<Yuv>& frames, int fps)
{
    th_info info;
    th_info_init(&info);
    // Theora codes whole 16x16 blocks, so 33x17 is stored as 48x32 and the picture size crops it
    // back.
    info.frame_width = unsigned((width + 15) & ~15);
    info.frame_height = unsigned((height + 15) & ~15);
    info.pic_width = unsigned(width);
    info.pic_height = unsigned(height);
    info.pic_x = 0;
    info.pic_y = 0;
    info.fps_numerator = unsigned(fps);
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    // With no bitrate target the quality setting rules, and 63 is the highest.
    info.target_bitrate = 0;
    info.quality = 63;
    info.keyframe_granule_shift = 6;
    th_enc_ctx* enc = th_encode_alloc(&info);
    if (!enc)
        throw std::runtime_error("Theora encoder fails");
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);
    std::string out;
    auto flush = [&](bool all) {
        ogg_page page;
        while (all ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
            out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
            out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
        }
    };
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    bool first = true;
    while (th_encode_flushheader(enc, &comment, &packet) > 0) {
        ogg_stream_packetin(&os, &packet);
        // Ogg Theora wants the first header packet alone on the first page.
        if (first)
            flush(true);
        first = false;
    }
    // Ends the header page here, so that frame data starts on a fresh one.
    flush(true);
    const int fw = int(info.frame_width), fh = int(info.frame_height);
    // Both sides are multiples of 16, so a chroma plane is exactly a quarter: 48x32 gives 1536
    // luma and 384 chroma bytes.
    std::vector<uint8_t> y(size_t(fw * fh)), u(size_t(fw * fh / 4)), v(size_t(fw * fh / 4));
    for (size_t i = 0; i < frames.size(); ++i) {
        std::memset(y.data(), frames[i].y, y.size());
        std::memset(u.data(), frames[i].u, u.size());
        std::memset(v.data(), frames[i].v, v.size());
        th_ycbcr_buffer buffer;
        buffer[0] = {fw, fh, fw, y.data()};
        buffer[1] = {fw / 2, fh / 2, fw / 2, u.data()};
        buffer[2] = {fw / 2, fh / 2, fw / 2, v.data()};
        th_encode_ycbcr_in(enc, buffer);
        // The flag is true for the last frame and marks the end of the stream in its packet.
        while (th_encode_packetout(enc, i + 1 == frames.size(), &packet) > 0)
            ogg_stream_packetin(&os, &packet);
        // A page a frame, so that a cut file loses only its last frames.
        flush(true);
    }
    flush(true);
    th_comment_clear(&comment);
    th_encode_free(enc);
    th_info_clear(&info);
    ogg_stream_clear(&os);
    return out;
}

} // namespace video_test
