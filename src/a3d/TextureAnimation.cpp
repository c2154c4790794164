/*
 * Streams the two kinds of texture animation and turns a time into a frame index, by division for
 * a sequence and by key lookup for a switcher. Each read must take the fields in the order its
 * write puts them.
 */
#include "a3d/TextureAnimation.h"

#include "orvel/StreamContainers.h"

#include <cmath>
#include <cstdlib>

namespace orvel::kiln::a3d {

void TextureSequence::write(io::OStream& s) const
{
    s.write_raw32(std::int32_t{0});
    s.write_float(frame_time);
    s.write_float(start_time);
    s.write_raw32(frame_count);
}

void TextureSequence::read(io::IStream& s)
{
    std::int32_t version = 0;
    s.read_raw32(version);
    s.read_float(frame_time);
    s.read_float(start_time);
    s.read_raw32(frame_count);
}

std::int32_t TextureSequence::frame_at(float t) const
{
    if (frame_count <= 1)
        return 0;
    // With frame_time 0.033, start 0 and 10 frames, time 0.1 gives 3.03 and so frame 3.
    const double q = std::trunc(static_cast<double>(t - start_time) / static_cast<double>(frame_time));
    // Written as a negated test so that NaN, from 0 / 0 when frame_time is zero, also ends at the
    // last frame and never reaches the cast.
    if (!(std::fabs(q) < static_cast<double>(frame_count)))
        return frame_count - 1;
    return static_cast<std::int32_t>(std::fabs(q));
}

void TextureSwitcher::write(io::OStream& s) const
{
    s.write_raw8(1);
    s.write_float(end);
    io::write_strings(s, names);
    keys.write(s);
    s.write_raw32(frame_count);
    s.write_float(begin);
}

void TextureSwitcher::read(io::IStream& s)
{
    std::uint8_t version = 0;
    s.read_raw8(version);
    s.read_float(end);
    io::read_strings(s, names);
    keys.read(s);
    s.read_raw32(frame_count);
    // Version 0 records end before this field.
    if (version >= 1)
        s.read_float(begin);
    else
        begin = 0.0f;
}

std::int32_t TextureSwitcher::frame_at(float t) const
{
    if (keys.keys.empty())
        return 0;
    const int v = keys.value(t);
    // Keys may name frames past the count; the result is held to 0 .. frame_count - 1.
    if (v >= frame_count)
        return frame_count > 0 ? frame_count - 1 : 0;
    return v >= 0 ? v : 0;
}

void TextureSwitcher::clear()
{
    // The names and the begin and end times stay.
    frame_count = 0;
    keys.keys.clear();
}

void TextureSwitcher::add_frame_key(float time, std::int32_t frame)
{
    keys.add_key({frame, time});
}

} // namespace orvel::kiln::a3d
