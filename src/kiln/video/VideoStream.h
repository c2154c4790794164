#pragma once
// Kiln::VideoStream: one encoded video file read frame by frame. A video
// image owns one stream for colour and may own a second for alpha.
// Main thread only.

#include <string>

namespace Kiln {

class Image;

class VideoStream
{
public:
    virtual ~VideoStream() = default;

    // Throws std::runtime_error with a message naming the file on failure.
    virtual void open(const std::string& path) = 0;
    virtual void close() = 0;
    // Seconds.
    virtual float duration() = 0;
    virtual float frame_duration() = 0;
    // Reads and decodes the next frame; false at the end of the file, or when
    // the frame cannot be read (error() then says why).
    virtual bool read_frame() = 0;
    // Writes the last decoded picture into the image; false without one.
    virtual bool copy_frame(Image* image) = 0;
    virtual int width() = 0;
    virtual int height() = 0;
};

} // namespace Kiln
