#pragma once
// A controller that drives one float or colour property through a linear
// track; MethodLinearController binds it to one setter of one class. The
// track is a counted reference, shared by copies and by every owner that
// shared it when the stream was written.

#include "a3d/controllers/ControlledObj.h"
#include "a3d/controllers/Interpolator.h"
#include "orvel/RefPtr.h"
#include "orvel/SharedPtrIo.h"

namespace orvel::g {

template <class T> class LinearController : public Controller
{
public:
    using Track = LinearInterpolator<LinearKey<T>>;

    void write(io::OStream& s) const override
    {
        Controller::write(s);
        s.write_raw8(0);
        io::write_ptr_refs(s, interpolator);
        write_value(s, default_value);
    }

    void read(io::IStream& s) override
    {
        Controller::read(s);
        std::uint8_t version = 0;
        s.read_raw8(version);
        io::read_ptr_refs(s, interpolator);
        read_value(s, default_value);
        range_begin = largest_float;
        range_end = 0.0f;
        if (interpolator) {
            if (interpolator->begin_time < largest_float)
                range_begin = interpolator->begin_time;
            if (interpolator->end_time > 0.0f)
                range_end = interpolator->end_time;
        }
        set_begin_time(range_begin);
        set_end_time(range_end);
    }

    void update(float time) override
    {
        if (!enabled)
            return;
        const float t = local_time(time);
        apply(interpolator ? interpolator->value(t) : default_value);
    }

    virtual void apply(T value) = 0;

    RefPtr<Track> interpolator;
    T default_value{};
    float range_begin = 0.0f;
    float range_end = 1.0f;
};

template <class Class, class T, void (Class::*setter)(T)>
class MethodLinearController final : public LinearController<T>
{
public:
    void apply(T value) override
    {
        if (auto* object = dynamic_cast<Class*>(this->target))
            (object->*setter)(value);
    }
};

} // namespace orvel::g
