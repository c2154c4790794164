#pragma once
// The Ogg and Theora state behind one clip: finds the Theora stream among
// the file's streams, reads its three headers and hands out decoded
// pictures. Used under the clip's decode lock only.

#include "theora_decoder_library.h"
#include "theora_kit/TheoraDataSource.h"

#include <cstdint>
#include <memory>
#include <string>

#include <ogg/ogg.h>

struct ClipDecoder
{
    // Without it no clip starts: the error says why.
    const TheoraDecoderLibrary& theora = TheoraDecoderLibrary::process();
    std::unique_ptr<TheoraDataSource> source;
    ogg_sync_state sync{};
    ogg_stream_state stream{};
    bool haveStream = false;
    th_info info{};
    th_comment comment{};
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    std::string error;
    double duration = 0;
    // The end was reached and the clip does not restart.
    bool ended = false;
    // Frames decoded since the last start, and the starts after the first.
    int framesSinceStart = 0;
    int iteration = 0;
    // While seeking: frames that end before this time are decoded unseen.
    double skipUntil = -1;

    explicit ClipDecoder(std::unique_ptr<TheoraDataSource> from);
    ~ClipDecoder();

    // Reads the headers from the start of the source and makes a fresh
    // decoder; false with error set when the source holds no usable clip.
    bool start();
    // Reads the whole source for the last frame number; then start again.
    bool measure();
    // The next Theora packet; false at the end of the source.
    bool nextPacket(ogg_packet& packet);
    double frameDuration() const { return double(info.fps_denominator) / double(info.fps_numerator); }

private:
    bool readMore();
    void release();
};
