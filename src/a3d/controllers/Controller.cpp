/*
 * Maps scene time to a controller's local time and reads and writes the base record of
 * controllers. The record has a short form, with the enabled flag and a target reference, and a
 * long form with the timing fields. It can be decoded in two ways, directly from a stream or
 * through PlainBase, which takes it from a cursor for assign_base to apply; the two must agree on
 * the layout.
 */
#include "a3d/controllers/Controller.h"

#include "a3d/RecordCursor.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"

#include <cmath>

namespace orvel::g {
namespace {

// The controller's stored target is not used on loading. A new object goes to
// the stream, which deletes it when it closes (a later reference may still
// name it); an object read before belongs to whoever took it then.
void skip_stored_object(io::IStream& s)
{
    bool is_new = false;
    io::Object* object = s.read_object(nullptr, is_new);
    if (object && is_new)
        s.adopt_object(object);
}

} // namespace

Controller::Controller(const Controller& other) : io::Object(other)
{
    *this = other;
}

Controller& Controller::operator=(const Controller& other)
{
    // A copy belongs to no element until it is added to one.
    target = nullptr;
    enabled = other.enabled;
    dropped = other.dropped;
    repeat_mode = other.repeat_mode;
    begin_time = other.begin_time;
    end_time = other.end_time;
    time_offset = other.time_offset;
    speed = other.speed;
    start_time = other.start_time;
    current_local_time = other.current_local_time;
    return *this;
}

float Controller::local_time(float time)
{
    // A disabled controller stays at the last time it computed.
    if (!enabled)
        return current_local_time;
    float t = (time - start_time) * speed + time_offset;
    if (repeat_mode != 0 && !std::isinf(end_time)) {
        const float length = end_time - begin_time;
        // An empty range would divide by zero below.
        if (length <= 0) {
            current_local_time = begin_time;
            return current_local_time;
        }
        const float phase = (t - begin_time) / length;
        const float n = std::floor(phase);
        const float f = phase - n;
        // Odd passes run backwards unless the mode is 1. With range 0 to 2 and t = 2.5, phase is
        // 1.25, n is 1 and f is 0.25: mode 1 gives 0.5, other repeating modes 1.5. fabs is needed
        // for times before the range, as fmod keeps the sign of n.
        const bool odd = std::fmod(std::fabs(n), 2.0f) == 1.0f;
        t = (repeat_mode == 1 || !odd) ? begin_time + f * length : end_time - f * length;
    } else {
        // Without repeating, or with an infinite end, the time is held at the limits.
        if (t < begin_time)
            t = begin_time;
        if (t > end_time)
            t = end_time;
    }
    current_local_time = t;
    return t;
}

void Controller::write(io::OStream& s) const
{
    s.write_raw16(static_cast<std::int16_t>(0xFF02));
    s.write_bool(enabled);
    s.write_bool(dropped);
    s.write_raw32(std::int32_t{0}); // the target: always a null reference
    s.write_raw32(repeat_mode);
    s.write_float(begin_time);
    s.write_float(end_time);
    s.write_float(time_offset);
    s.write_float(speed);
}

void Controller::read(io::IStream& s)
{
    std::int16_t raw = 0;
    s.read_raw16(raw);
    // Read as signed, 0xFF02 is -254; as unsigned it compares above 0xFF00.
    std::uint16_t word = static_cast<std::uint16_t>(raw);
    // Records without a version word start with the 32-bit flag. For 0 or 1 either half of it is
    // below 0xFF00, so the two bytes are given back and the short form is read.
    if (word < 0xFF00) {
        io::seek_back(s, 2);
        word = 0xFF00;
    }
    if (word == 0xFF00) {
        std::int32_t flag = enabled ? 1 : 0;
        s.read_raw32(flag);
        enabled = flag != 0;
        skip_stored_object(s);
    } else {
        s.read_bool(enabled);
        // The dropped flag came with 0xFF02; a 0xFF01 record goes straight on to the target.
        if (word >= 0xFF02)
            s.read_bool(dropped);
        else
            dropped = false;
        skip_stored_object(s);
        s.read_raw32(repeat_mode);
        s.read_float(begin_time);
        s.read_float(end_time);
        s.read_float(time_offset);
        s.read_float(speed);
    }
    target = nullptr;
}

bool Controller::PlainBase::take(kiln::a3d::RecordCursor& c)
{
    // Works on a copy of the cursor, so a failed take leaves the caller's position unchanged.
    // Fields taken before the failure stay set; use them only after true.
    kiln::a3d::RecordCursor t = c;
    // The version word is optional: a word below 0xFF00 is the record's
    // first field, as Controller::read reads it back.
    std::uint16_t word = 0xFF00;
    if (t.take(word) && word < 0xFF00) {
        t = c;
        word = 0xFF00;
    }
    short_form = word == 0xFF00;
    if (short_form) {
        std::int32_t flag = 0;
        if (!t.take(flag) || !t.take_null_reference())
            return false;
        enabled = flag != 0;
    } else {
        dropped = false;
        // The order of these tests is the record's layout, since each one moves the cursor on.
        if (!t.take_bool(enabled) || (word >= 0xFF02 && !t.take_bool(dropped)) || !t.take_null_reference() ||
            !t.take(repeat_mode) || !t.take(begin_time) || !t.take(end_time) || !t.take(time_offset) ||
            !t.take(speed))
            return false;
    }
    c = t;
    return true;
}

void Controller::assign_base(const PlainBase& base)
{
    enabled = base.enabled;
    // A short record holds no timing, so those fields keep their present values, as they do in
    // read().
    if (!base.short_form) {
        dropped = base.dropped;
        repeat_mode = base.repeat_mode;
        begin_time = base.begin_time;
        end_time = base.end_time;
        time_offset = base.time_offset;
        speed = base.speed;
    }
    target = nullptr;
}

} // namespace orvel::g
