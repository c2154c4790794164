/*
 * An input stream buffer that can be recorded and replayed. The constructor picks the source: with
 * file_ set, reads come from disk and are mirrored into the capture if there is one; without it,
 * they come from the capture at position_. Reads are all or nothing in both modes, so a replay
 * sees the same results as the recorded run.
 */
#include "orvel_kiln/DemoStream.h"

#include "orvel_kiln/DemoStreamSource.h"
#include "windows.h"

#include <cstring>

namespace orvel::kiln {
namespace {

bool playing_demo()
{
    const auto source = demo_stream_source();
    return source && source->is_playing_demo();
}

} // namespace

DemoIFStreamBuf::DemoIFStreamBuf(const char* name)
{
    const auto source = demo_stream_source();
    const bool playing = source && source->is_playing_demo();
    if (!playing)
        file_ = std::fopen(platform::native_path(name).c_str(), "rb");
    // A recording asks for a capture even if the file did not open, just as playback asks without
    // opening one, so both runs make the same requests. The name is not passed along.
    if (source && (playing || source->is_recording_demo()))
        capture_ = source->next_demo_file_capture();
}

// Closes only the file; the capture belongs to the demo source and must outlive this buffer.
DemoIFStreamBuf::~DemoIFStreamBuf()
{
    if (file_)
        std::fclose(file_);
}

bool DemoIFStreamBuf::is_open() const
{
    // Playback never opens the file, so having a capture counts as open.
    return playing_demo() ? capture_ != nullptr : file_ != nullptr;
}

// Only grows, and new bytes are zero, so stretches the recording skipped over replay as zeros.
void DemoIFStreamBuf::grow_capture(std::int64_t size)
{
    if (capture_ && size > static_cast<std::int64_t>(capture_->size()))
        capture_->resize(static_cast<size_t>(size));
}

std::streamsize DemoIFStreamBuf::read_file(char* data, std::streamsize n)
{
    if (!capture_)
        return std::fread(data, static_cast<size_t>(n), 1, file_) == 1 ? n : 0;
    // The offset before the read is also the place in the capture, so seeks and repeated reads
    // land where they belong. Four bytes read at offset 10 grow the capture to at least 14 and
    // fill 10 to 13.
    const long start = std::ftell(file_);
    const size_t got = std::fread(data, 1, static_cast<size_t>(n), file_);
    if (start >= 0 && got > 0) {
        grow_capture(start + static_cast<std::int64_t>(got));
        std::memcpy(capture_->data() + start, data, got);
    }
    // A short read is still captured but reported as 0.
    return got == static_cast<size_t>(n) ? n : 0;
}

std::streamsize DemoIFStreamBuf::xsgetn(char* data, std::streamsize n)
{
    if (n <= 0)
        return 0;
    if (file_)
        return read_file(data, n);
    if (!capture_)
        return 0;
    const std::int64_t size = static_cast<std::int64_t>(capture_->size());
    // seekoff() does not limit position_, so a position before the start or past the end counts as
    // having nothing available.
    const std::int64_t available = position_ >= 0 && position_ < size ? size - position_ : 0;
    const std::int64_t taken = available < n ? available : n;
    if (taken > 0)
        std::memcpy(data, capture_->data() + position_, static_cast<size_t>(taken));
    // A short read still advances: with 10 bytes, position 8 and n = 4, two bytes are copied,
    // position_ becomes 10 and the result is 0.
    position_ += taken;
    return taken == n ? n : 0;
}

std::streambuf::pos_type DemoIFStreamBuf::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                  std::ios_base::openmode)
{
    if (file_) {
        const int origin = direction == std::ios_base::beg   ? SEEK_SET
                           : direction == std::ios_base::cur ? SEEK_CUR
                                                             : SEEK_END;
        std::fseek(file_, static_cast<long>(static_cast<int32_t>(offset)), origin);
        // Position minus offset is the file's length: seeking to -4 from the end of a 100-byte
        // file gives 96, and 96 + 4 = 100.
        const long position = std::ftell(file_);
        // Playback measures the end by the capture's size, so a recording
        // that seeks relative to the end keeps the capture as long as the file.
        if (direction == std::ios_base::end && position >= 0)
            grow_capture(position - static_cast<int32_t>(offset));
        return pos_type(off_type(position));
    }
    if (direction == std::ios_base::beg)
        position_ = offset;
    else if (direction == std::ios_base::cur)
        position_ += offset;
    else
        position_ = (capture_ ? static_cast<std::int64_t>(capture_->size()) : 0) + offset;
    return pos_type(off_type(position_));
}

DemoIFStream::DemoIFStream(const char* name) : buffer_(name)
{
    // Done in the body because buffer_, being a member, exists only after the base classes are
    // constructed.
    init(&buffer_);
    set_exceptions(0);
    if (buffer_.is_open())
        read_header();
}

DemoIFStream::~DemoIFStream() = default;

} // namespace orvel::kiln
