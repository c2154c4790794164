#pragma once
// The base of every animation controller: it turns the animation time into a
// local time of its own (offset, speed, key range, repeat mode) and, in the
// derived classes, writes a value into the object that owns it.

#include "orvel/Object.h"

#include <cstdint>
#include <limits>
#include <string>

namespace orvel::kiln::a3d {
class RecordCursor;
}

namespace orvel::g {

class ControlledObj;

class Controller : public io::Object
{
public:
    Controller() = default;
    // Copies every field but the target, which becomes null.
    Controller(const Controller& other);
    Controller& operator=(const Controller& other);

    // The fields of a controller record whose stored target is a null
    // reference, as taken from memory.
    struct PlainBase
    {
        bool short_form = false; // the 0xFF00 layout: the enabled flag only
        bool enabled = true;
        bool dropped = false;
        std::int32_t repeat_mode = 1;
        float begin_time = 0, end_time = 0, time_offset = 0, speed = 1;
        // True when the cursor is at such a record whole, then moved past
        // it; false, with the cursor unmoved, otherwise.
        bool take(kiln::a3d::RecordCursor& c);
    };

    void write(io::OStream& stream) const override;
    void read(io::IStream& stream) override;
    // What Controller::read leaves when it reads the record.
    void assign_base(const PlainBase& base);
    // Computes the local time and writes the value into the target; does
    // nothing while disabled.
    virtual void update(float time) = 0;
    virtual bool reserved_query(std::int32_t) { return false; }

    // The local time for an animation time; stores and returns it.
    float local_time(float time);
    void set_begin_time(float t) { begin_time = t; }
    void set_end_time(float t) { end_time = t; }

    ControlledObj* target = nullptr;
    bool enabled = true;
    bool dropped = false;
    std::int32_t repeat_mode = 1;
    float begin_time = 0.0f;
    float end_time = std::numeric_limits<float>::infinity();
    float time_offset = 0.0f;
    float speed = 1.0f;
    float start_time = 0.0f;
    float current_local_time = 0.0f;
};

} // namespace orvel::g
