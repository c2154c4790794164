/*
 * Evaluates a curve through timed keys and stores it in a stream. Adding a key or changing a
 * tangent or parameter only clears the prepared flag; the next value() call then runs prepare(),
 * which sorts the keys and computes their tangents, before it looks up the segment around the
 * requested time.
 */
#include "game/gui/renderables/CubicInterpolator.h"

#include "orvel/IStream.h"
#include "orvel/OStream.h"

#include <algorithm>
#include <cmath>

namespace orvel::g {

void CubicInterpolator<float>::write(io::OStream& stream) const
{
    // read() takes the fields in exactly this order, so the two methods must change together.
    stream.write_raw32(int32_t{1});
    stream.write_float(bias_);
    stream.write_float(tension_);
    stream.write_float(continuity_);
    stream.write_raw32(static_cast<int32_t>(keys_.size()));
    for (const Key& key : keys_) {
        stream.write_float(key.value);
        stream.write_float(key.time);
        stream.write_float(key.out_tangent);
        stream.write_float(key.in_tangent);
    }
    stream.write_bool(prepared_);
    stream.write_bool(has_start_tangent_);
    stream.write_bool(has_end_tangent_);
    stream.write_float(start_tangent_);
    stream.write_float(end_tangent_);
}

void CubicInterpolator<float>::read(io::IStream& stream)
{
    int32_t version = 0;
    stream.read_raw32(version);
    stream.read_float(bias_);
    stream.read_float(tension_);
    stream.read_float(continuity_);
    keys_.clear();
    // Grown as keys come, so a broken count cannot ask for memory the input lacks.
    const int32_t count = stream.read_count(true);
    for (int32_t i = 0; i < count && stream.good(); ++i) {
        Key key;
        stream.read_float(key.value);
        stream.read_float(key.time);
        stream.read_float(key.out_tangent);
        stream.read_float(key.in_tangent);
        // A key cut short by the end of the input is dropped, not kept half filled.
        if (stream.good())
            keys_.push_back(key);
    }
    stream.read_bool(prepared_);
    stream.read_bool(has_start_tangent_);
    stream.read_bool(has_end_tangent_);
    stream.read_float(start_tangent_);
    stream.read_float(end_tangent_);
}

void CubicInterpolator<float>::add_key(float value, float time)
{
    // Keys may come in any time order, since prepare() sorts them.
    keys_.push_back(Key{value, time, 0, 0});
    prepared_ = false;
}

void CubicInterpolator<float>::set_start_tangent(float tangent)
{
    has_start_tangent_ = true;
    start_tangent_ = tangent;
    prepared_ = false;
}

void CubicInterpolator<float>::set_end_tangent(float tangent)
{
    has_end_tangent_ = true;
    end_tangent_ = tangent;
    prepared_ = false;
}

void CubicInterpolator<float>::set_parameters(float bias, float tension, float continuity)
{
    bias_ = bias;
    tension_ = tension;
    continuity_ = continuity;
    prepared_ = false;
}

void CubicInterpolator<float>::prepare()
{
    // A time that is no number (a damaged stream) sorts last, so that the
    // order stays a strict weak one.
    const auto time_of = [](const Key& k) { return std::isnan(k.time) ? INFINITY : k.time; };
    std::sort(keys_.begin(), keys_.end(), [&](const Key& a, const Key& b) { return time_of(a) < time_of(b); });
    const size_t n = keys_.size();
    for (size_t i = 0; i < n; ++i) {
        Key& key = keys_[i];
        if (i == 0) {
            if (has_start_tangent_)
                key.out_tangent = start_tangent_;
            else if (n >= 2)
                key.out_tangent = keys_[1].value - keys_[0].value;
        } else if (i == n - 1) {
            // The end tangent belongs to the last of at least two keys; a single key takes the
            // branch above.
            key.in_tangent = has_end_tangent_ ? end_tangent_ : keys_[n - 1].value - keys_[n - 2].value;
        } else {
            // With all three parameters 0 both tangents are the mean of the two neighbouring
            // differences: values 0, 2, 8 give p = 2, q = 6, r = 4 and a tangent of 2 + 4 / 2 = 4.
            // Tension 1 makes both 0; continuity other than 0 makes them differ.
            const float p = (1 + bias_) * (key.value - keys_[i - 1].value);
            const float q = (1 - bias_) * (keys_[i + 1].value - key.value);
            const float r = q - p;
            key.out_tangent = (1 - tension_) * (p + (1 + continuity_) * r / 2);
            key.in_tangent = (1 - tension_) * (p + (1 - continuity_) * r / 2);
        }
    }
    prepared_ = true;
}

float CubicInterpolator<float>::value(float time)
{
    if (!prepared_)
        prepare();
    if (keys_.empty())
        return 0;
    // Outside the key times the curve holds the value of the nearest end key.
    if (time < keys_.front().time)
        return keys_.front().value;
    size_t i = 1;
    // Stops at the first key later than the time. The negated test also steps over a key time that
    // is NaN, and a NaN argument runs to the end and gives the last value.
    while (i < keys_.size() && !(keys_[i].time > time))
        ++i;
    if (i >= keys_.size())
        return keys_.back().value;
    const Key& a = keys_[i - 1];
    const Key& b = keys_[i];
    // Key b is later than the time and key a is not, so the divisor is not zero even when keys
    // share a time.
    const float s = (time - a.time) / (b.time - a.time);
    const float s2 = s * s;
    const float s3 = s * s2;
    // The Hermite weights. For values 0 and 10 with both tangents 10, s = 0.5 gives 0.125 * 10 +
    // 0.5 * 0 + 0.5 * 10 - 0.125 * 10 = 5, the midpoint of a straight line.
    return (s3 - 2 * s2 + s) * a.out_tangent + (2 * s3 - 3 * s2 + 1) * a.value + (3 * s2 - 2 * s3) * b.value +
           (s3 - s2) * b.in_tangent;
}

} // namespace orvel::g
