#pragma once
// orvel::g::CubicInterpolator<float>: a value as a function of time through
// keys joined by cubic Hermite segments, with Kochanek-Bartels tangents for
// inner keys (bias, tension, continuity) and, at the ends, either the given
// tangents or the value difference to the neighbour key, which makes a
// two-key curve linear. Tangents are in value units per whole segment.
// Evaluating needs a key; an empty curve gives 0. Stream block: version (1),
// bias, tension, continuity, the keys (count, then value, time, out and in
// tangent each), the prepared and the two end-tangent flags as bytes, the
// two end tangents. Main thread only.

#include "orvel/Object.h"

#include <vector>

namespace orvel::g {

template <class T> class CubicInterpolator;

template <> class CubicInterpolator<float> : public io::Object
{
public:
    struct Key
    {
        float value = 0;
        float time = 0;
        // Used when the key starts a segment.
        float out_tangent = 0;
        // Used when the key ends a segment.
        float in_tangent = 0;
    };

    void write(io::OStream& stream) const override;
    // The version is not checked; a block stored prepared keeps its tangents.
    void read(io::IStream& stream) override;

    // Appends a key with both tangents 0.
    void add_key(float value, float time);
    // Sorts the keys by time and computes their tangents.
    void prepare();
    float value(float time);

    void set_start_tangent(float tangent);
    void set_end_tangent(float tangent);
    void set_parameters(float bias, float tension, float continuity);

    const std::vector<Key>& keys() const { return keys_; }
    bool prepared() const { return prepared_; }

private:
    std::vector<Key> keys_;
    float bias_ = 0;
    float tension_ = 0;
    float continuity_ = 0;
    bool prepared_ = false;
    bool has_start_tangent_ = false;
    bool has_end_tangent_ = false;
    float start_tangent_ = 0;
    float end_tangent_ = 0;
};

} // namespace orvel::g
