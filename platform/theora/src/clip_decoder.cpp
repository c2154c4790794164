/*
 * Pulls bytes from the source through libogg into pages and packets, and sets up a decoder for the
 * first Theora stream it finds. start rewinds and reads the headers, measure scans to the end for
 * the duration and starts again, and nextPacket then delivers the packets in order. They share the
 * sync and stream state, so they must not run at the same time, and start has to succeed before
 * the other two.
 */
#include "clip_decoder.h"

#include <cstring>

namespace {

// Pictures larger than this are refused rather than queued.
constexpr unsigned max_side = 8192;

} // namespace

ClipDecoder::ClipDecoder(std::unique_ptr<TheoraDataSource> from) : source(std::move(from))
{
    ogg_sync_init(&sync);
    if (theora.usable()) {
        theora.info_init(&info);
        theora.comment_init(&comment);
    }
}

ClipDecoder::~ClipDecoder()
{
    release();
    if (theora.usable()) {
        theora.info_clear(&info);
        theora.comment_clear(&comment);
    }
    ogg_sync_clear(&sync);
}

void ClipDecoder::release()
{
    // Each pointer and flag is reset after freeing, so that start and the destructor can both call
    // this without freeing twice.
    if (decoder)
        theora.decode_free(decoder);
    decoder = nullptr;
    if (setup)
        theora.setup_free(setup);
    setup = nullptr;
    if (haveStream)
        ogg_stream_clear(&stream);
    haveStream = false;
}

bool ClipDecoder::readMore()
{
    char* buffer = ogg_sync_buffer(&sync, 4096);
    const int got = buffer ? source->read(buffer, 4096) : 0;
    if (got <= 0)
        return false;
    ogg_sync_wrote(&sync, got);
    return true;
}

bool ClipDecoder::start()
{
    if (!theora.usable()) {
        error = source->name() + ": " + theora.error;
        return false;
    }
    release();
    theora.info_clear(&info);
    theora.comment_clear(&comment);
    theora.info_init(&info);
    theora.comment_init(&comment);
    // Drops bytes buffered from the old position, which would otherwise come before the start of
    // the file.
    ogg_sync_reset(&sync);
    source->seek(0);
    framesSinceStart = 0;
    int headers = 0;
    ogg_page page;
    ogg_packet packet;
    while (headers < 3) {
        if (ogg_sync_pageout(&sync, &page) != 1) {
            if (!readMore()) {
                error = source->name() + " holds no Theora video";
                return false;
            }
            continue;
        }
        if (ogg_page_bos(&page)) {
            if (haveStream)
                continue;
            // Tries the first packet of each new stream as a Theora header; a stream of another
            // kind is cleared and the search goes on.
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            ogg_stream_pagein(&stream, &page);
            if (ogg_stream_packetout(&stream, &packet) == 1 &&
                theora.decode_headerin(&info, &comment, &setup, &packet) > 0) {
                haveStream = true;
                headers = 1;
            } else {
                ogg_stream_clear(&stream);
            }
            continue;
        }
        if (!haveStream)
            continue;
        ogg_stream_pagein(&stream, &page);
        // Stops at three headers even inside a page; packets behind them stay in the stream for
        // nextPacket.
        while (headers < 3) {
            const int got = ogg_stream_packetout(&stream, &packet);
            if (got == 0)
                break;
            if (got < 0)
                continue;
            if (theora.decode_headerin(&info, &comment, &setup, &packet) <= 0) {
                error = source->name() + ": broken Theora headers";
                return false;
            }
            ++headers;
        }
    }
    // frameDuration divides by the numerator, so a zero must not get past this point.
    if (info.fps_numerator == 0 || info.fps_denominator == 0 || info.pic_width == 0 || info.pic_height == 0 ||
        info.pic_width > max_side || info.pic_height > max_side) {
        error = source->name() + ": unusable picture size or frame rate";
        return false;
    }
    decoder = theora.decode_alloc(&info, setup);
    if (!decoder) {
        error = source->name() + ": the Theora decoder refuses the headers";
        return false;
    }
    return true;
}

bool ClipDecoder::measure()
{
    const int serial = stream.serialno;
    ogg_int64_t last = -1;
    ogg_page page;
    while (true) {
        if (ogg_sync_pageout(&sync, &page) != 1) {
            if (!readMore())
                break;
            continue;
        }
        // A granule position of -1 marks a page on which no packet ends, so it says nothing about
        // the last frame.
        if (ogg_page_serialno(&page) == serial && ogg_page_granulepos(&page) >= 0)
            last = ogg_page_granulepos(&page);
    }
    // granule_frame counts from 0, hence the added 1: a last frame 249 at 25 fps gives 250 * 0.04
    // = 10 s.
    duration = last < 0 ? 0 : double(theora.granule_frame(decoder, last) + 1) * frameDuration();
    return start();
}

bool ClipDecoder::nextPacket(ogg_packet& packet)
{
    ogg_page page;
    while (true) {
        const int got = ogg_stream_packetout(&stream, &packet);
        if (got == 1)
            return true;
        if (got < 0)
            continue;
        while (ogg_sync_pageout(&sync, &page) != 1) {
            if (!readMore())
                return false;
        }
        // libogg refuses pages with another stream's serial number, so the loop reads on until a
        // page of this stream completes a packet.
        ogg_stream_pagein(&stream, &page);
    }
}
